// Where the steady play's heap allocations come from: a 10-attempt headless autoplay in this
// process (as bench_autoplay's), with a backtrace taken at every allocation after the first attempt,
// printed to standard error as the call sites that allocate most, with their counts per frame.
// Prints `steady_allocations_per_frame_sites` (the total per frame); the sites are listed only when
// asked for by name (bench/run passes only options, and gets the figure alone):
//   bench_allocation_sites sites [seed] [attempts] [depth] [play|all] [shown]
// With SITES_ALL=1 in the environment the chains keep the standard library's frames too (which
// container or callable allocated).

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "tests/app/BotRun.h"

namespace {

constexpr int kFrames = 14;
struct Site {
  void* frames[kFrames];
  int depth;
};
constexpr std::size_t kMaxSites = 400000;
Site* sites = nullptr;
std::size_t siteCount = 0;
bool recording = false;

// The counting allocator's hook: a backtrace of every allocation while recording.
void Note() {
  if (!recording || siteCount >= kMaxSites) return;
  Site& site = sites[siteCount++];
  site.depth = backtrace(site.frames, kFrames);
}

}  // namespace

namespace {

std::string Symbolise(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return "?";
  const auto offset =
      reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
  char command[1024];
  std::snprintf(command, sizeof command, "addr2line -f -C -e '%s' 0x%lx 2>/dev/null", info.dli_fname,
                static_cast<unsigned long>(offset));
  std::string out;
  if (FILE* pipe = popen(command, "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) out += line;
    pclose(pipe);
  }
  const std::size_t newline = out.find('\n');
  if (newline == std::string::npos) return out;
  std::string function = out.substr(0, newline);
  std::string where = out.substr(newline + 1);
  if (!where.empty() && where.back() == '\n') where.pop_back();
  if (const std::size_t slash = where.rfind('/'); slash != std::string::npos) where = where.substr(slash + 1);
  if (const std::size_t paren = function.find('('); paren != std::string::npos) function.resize(paren);
  return function + " " + where;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--", 0) != 0) args.emplace_back(argv[i]);
  }
  const bool listSites = !args.empty() && args[0] == "sites";
  const std::uint64_t seed = args.size() > 1 ? std::strtoull(args[1].c_str(), nullptr, 10) : 1;
  const int attempts = args.size() > 2 ? std::atoi(args[2].c_str()) : 10;
  const int depth = args.size() > 3 ? std::atoi(args[3].c_str()) : 6;
  // "play": only frames that begin in a run of the track.
  const bool playOnly = args.size() > 4 && args[4] == "play";
  // How many of the sites to list, the busiest first.
  const int listed = args.size() > 5 ? std::atoi(args[5].c_str()) : 60;
  sites = static_cast<Site*>(std::malloc(sizeof(Site) * kMaxSites));
  onAllocation = Note;
  long long steadyFrames = 0;
  unsigned long long total = 0;
  {
    app_test::BotRun game(seed, attempts);
    long long frames = 0;
    // Frames by the state they began in: allocations and frames.
    std::map<int, std::pair<unsigned long long, long long>> byState;
    while (!game.Done() && frames < 200000) {
      const int state = game.State();
      recording = game.Warm() && (!playOnly || state == app_test::BotRun::kPlaying);
      const unsigned long long before = allocations;
      game.Step();
      if (recording) {
        ++steadyFrames;
        total += allocations - before;
        byState[state].first += allocations - before;
        ++byState[state].second;
      }
      ++frames;
    }
    recording = false;
    for (const auto& [state, figures] : byState) {
      if (!listSites) break;
      std::fprintf(stderr, "state %d: %llu allocations in %lld frames\n", state, figures.first,
                   figures.second);
    }
  }
  if (!listSites) {
    std::printf("steady_allocations_per_frame_sites: %.2f\n",
                steadyFrames ? static_cast<double>(total) / static_cast<double>(steadyFrames) : -1.0);
    return 0;
  }
  // Each address named once; a site is the chain of the first `depth` frames outside the standard
  // library, by function and line.
  std::map<void*, std::string> names;
  for (std::size_t i = 0; i < siteCount; ++i) {
    for (int f = 2; f < sites[i].depth; ++f) names.emplace(sites[i].frames[f], std::string());
  }
  for (auto& [address, name] : names) name = Symbolise(address);
  std::map<std::vector<std::string>, long long> groups;
  for (std::size_t i = 0; i < siteCount; ++i) {
    std::vector<std::string> key;
    for (int f = 2; f < sites[i].depth && static_cast<int>(key.size()) < depth; ++f) {
      const std::string& name = names[sites[i].frames[f]];
      if (std::getenv("SITES_ALL") == nullptr &&
          (name.rfind("std::", 0) == 0 || name.find("/usr/include/c++") != std::string::npos))
        continue;
      key.push_back(name);
    }
    ++groups[key];
  }
  std::vector<std::pair<long long, std::vector<std::string>>> sorted;
  for (auto& [key, count] : groups) sorted.emplace_back(count, key);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::fprintf(stderr, "%llu allocations in %lld steady frames (%zu sites)\n", total, steadyFrames,
               sorted.size());
  int shown = 0;
  for (const auto& [count, key] : sorted) {
    if (++shown > listed) break;
    std::fprintf(stderr, "\n%lld (%.3f a frame)\n", count,
                 static_cast<double>(count) / static_cast<double>(steadyFrames));
    for (const std::string& frame : key) std::fprintf(stderr, "    %s\n", frame.c_str());
  }
  std::printf("steady_allocations_per_frame_sites: %.2f\n",
              steadyFrames ? static_cast<double>(total) / static_cast<double>(steadyFrames) : -1.0);
  return 0;
}

#include "engine/assets/Assets.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/system/Files.h"

namespace engine {
namespace {

std::filesystem::path& RootPath() {
  static std::filesystem::path root = "assets";
  return root;
}

std::string Quoted(std::string_view path) {
  return "asset path '" + std::string(path) + "'";
}

// nlohmann's message without its own prefix and position, which we give as line and column.
std::string ParseReason(const std::string& what) {
  std::size_t column = what.find("column ");
  std::size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Builds the document like nlohmann's own parser, but knows the field path of every value, so a
// number no double can hold is named with its field instead of escaping as an exception.
class DocumentBuilder {
 public:
  using json = nlohmann::json;
  explicit DocumentBuilder(json& root) : root_(root) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(json::number_integer_t value) { return Put(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Put(value); }
  bool string(json::string_t& value) { return Put(std::move(value)); }
  bool binary(json::binary_t& value) { return Put(json::binary(std::move(value))); }
  bool start_object(std::size_t) {
    stack_.push_back({Put(json::object()), {}});
    return true;
  }
  bool key(json::string_t& key) {
    stack_.back().key = key;
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    stack_.push_back({Put(json::array()), {}});
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
    failed_ = true;
    position_ = position;
    token_ = token;
    errorId_ = error.id;
    what_ = error.what();
    return false;
  }

  bool Failed() const { return failed_; }
  // nlohmann's id of a number too large for a double.
  bool NumberOverflow() const { return failed_ && errorId_ == 406; }
  std::size_t Position() const { return position_; }
  const std::string& Token() const { return token_; }
  const std::string& What() const { return what_; }

  // The field of the value being read when the parse stopped, as AssetReader names fields.
  std::string Path() const {
    std::string path;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
      const Frame& frame = stack_[i];
      if (frame.node->is_array()) {
        // An array's open child is its last element; the value being read is the next one.
        const bool last = i + 1 == stack_.size();
        path += "[" + std::to_string(frame.node->size() - (last ? 0 : 1)) + "]";
      } else {
        path += (path.empty() ? "" : ".") + frame.key;
      }
    }
    return path;
  }

 private:
  struct Frame {
    json* node;
    std::string key;
  };
  json* Put(json value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& top = stack_.back();
    if (top.node->is_array()) {
      top.node->push_back(std::move(value));
      return &top.node->back();
    }
    json& slot = (*top.node)[top.key];
    slot = std::move(value);
    return &slot;
  }

  json& root_;
  std::vector<Frame> stack_;
  bool failed_ = false;
  std::size_t position_ = 0;
  std::string token_;
  int errorId_ = 0;
  std::string what_;
};

std::atomic<unsigned long long> documentsRead{0};

// A file with more numbers out of range than this is reported by its first ones.
constexpr int kMaxNumberProblems = 32;

}  // namespace

void Assets::SetRoot(std::filesystem::path root) {
  RootPath() = std::move(root);
}

const std::filesystem::path& Assets::Root() {
  return RootPath();
}

std::string Assets::CheckPath(std::string_view path, bool folder) {
  if (path.empty()) return folder ? std::string() : "an empty asset path names nothing";
  if (path.find('\0') != std::string_view::npos) return Quoted("...") + " holds a NUL character";
  if (path.front() == '/') {
    return Quoted(path) + " is absolute: give it relative to the assets folder, e.g. 'Skins/Pipes/pipe_1'";
  }
  if (path.find('\\') != std::string_view::npos)
    return Quoted(path) + " uses '\\': separate folders with '/'";
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = std::min(path.find('/', at), path.size());
    std::string_view part = path.substr(at, end - at);
    if (part == "..") return Quoted(path) + " leaves the assets folder: '..' is not allowed";
    if (part == ".") return Quoted(path) + " has a '.' part: write the path without it";
    if (part.empty()) return Quoted(path) + " has an empty part (a '//' or a '/' at the end)";
    at = end + 1;
  }
  return {};
}

AssetResult<std::vector<AssetEntry>> Assets::List(std::string_view folder) {
  if (std::string problem = CheckPath(folder, true); !problem.empty()) {
    return AssetResult<std::vector<AssetEntry>>::Failure(problem);
  }
  std::filesystem::path directory = Root() / std::filesystem::path(folder);
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec)) {
    return AssetResult<std::vector<AssetEntry>>::Failure(
        (folder.empty() ? std::string("the assets folder") : "asset folder '" + std::string(folder) + "'") +
        " does not exist in " + Root().string());
  }
  std::vector<AssetEntry> entries;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& file = it->path();
    std::string name = file.filename().string();
    // Hidden files are editors' and tools' leftovers, not data.
    if (name.front() == '.' || file.extension() != ".json" || !it->is_regular_file(ec)) continue;
    std::string stem = file.stem().string();
    entries.push_back({stem, folder.empty() ? stem : std::string(folder) + "/" + stem});
  }
  if (ec) {
    return AssetResult<std::vector<AssetEntry>>::Failure("asset folder '" + std::string(folder) +
                                                         "' cannot be listed: " + ec.message());
  }
  // std::string compares as unsigned bytes: "pipe_0_random" < "pipe_1" < "pipe_10" < "pipe_2".
  std::sort(entries.begin(), entries.end(),
            [](const AssetEntry& a, const AssetEntry& b) { return a.name < b.name; });
  return AssetResult<std::vector<AssetEntry>>::Success(std::move(entries));
}

unsigned long long Assets::DocumentsRead() {
  return documentsRead.load(std::memory_order_relaxed);
}

AssetResult<AssetDocument> Assets::LoadDocument(std::string_view path) {
  if (std::string problem = CheckPath(path); !problem.empty())
    return AssetResult<AssetDocument>::Failure(problem);
  AssetDocument document;
  document.file = std::string(path) + ".json";
  document.name = std::filesystem::path(document.file).stem().string();
  std::filesystem::path file = Root() / std::filesystem::path(document.file);

  // A link inside the folder may stand for a file elsewhere in it; nothing outside the folder is
  // ever opened, whatever a link says.
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(Root(), ec);
  const std::filesystem::path real = ec ? std::filesystem::path() : std::filesystem::canonical(file, ec);
  if (ec) {
    const bool broken = std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec));
    return AssetResult<AssetDocument>::Failure(
        document.file + (broken ? ": is a link to nothing" : ": no such asset in " + Root().string()));
  }
  const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (rootEnd != root.end()) {
    return AssetResult<AssetDocument>::Failure(document.file +
                                               ": is a link to a file outside the assets folder, which is "
                                               "never opened");
  }
  FileRead read = ReadWholeFile(real, kMaxFileBytes);
  documentsRead.fetch_add(1, std::memory_order_relaxed);
  if (read.missing) {
    return AssetResult<AssetDocument>::Failure(document.file + ": no such asset in " + Root().string());
  }
  if (!read.Ok()) return AssetResult<AssetDocument>::Failure(document.file + ": " + read.error);
  std::string text = std::move(read.bytes);

  for (;;) {
    DocumentBuilder builder(document.json);
    nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true);
    if (!builder.Failed()) break;
    const std::size_t end = builder.Position();
    const std::size_t size = builder.Token().size();
    if (builder.NumberOverflow() && size >= 4 && size <= end &&
        text.compare(end - size, size, builder.Token()) == 0 &&
        document.numberProblems.size() < kMaxNumberProblems) {
      // Named once with its field; the value reads as null and the parse goes on after it.
      std::string field = builder.Path();
      document.numberProblems.push_back(document.file + ": " +
                                        (field.empty() ? "" : "field '" + field + "': ") + "the number " +
                                        builder.Token() + " is too large for a number");
      document.numberProblemFields.push_back(std::move(field));
      // Padded to the token's length (at least "1e309"), so later positions stay true.
      text.replace(end - size, size, "null" + std::string(size - 4, ' '));
      document.json = nullptr;
      continue;
    }
    // The position is one past the character the parser stopped at.
    std::size_t stop = std::min<std::size_t>(end == 0 ? 0 : end - 1, text.size());
    std::size_t line =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(stop), '\n'));
    std::size_t lineStart = text.rfind('\n', stop == 0 ? 0 : stop - 1);
    std::size_t column = lineStart == std::string::npos || stop == 0 ? stop + 1 : stop - lineStart;
    return AssetResult<AssetDocument>::Failure(
        document.file + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
        ": malformed JSON: " + Printable(ParseReason(builder.What()), 200));
  }
  return AssetResult<AssetDocument>::Success(std::move(document));
}

void ReportAssetError(const std::string& error, std::vector<std::string>* errors) {
  if (errors) {
    errors->push_back(error);
  } else {
    Log::Error(error);
  }
}

}  // namespace engine

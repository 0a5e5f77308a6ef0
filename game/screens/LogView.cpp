#include "game/screens/LogView.h"

#include "engine/ui/Label.h"
#include "game/core/Strings.h"

namespace spinward {

std::string LogView::Tail(const std::string& text, std::size_t lines) {
  std::size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') --end;  // the last line's own line feed
  std::size_t from = end;
  std::size_t count = 0;
  while (from > 0) {
    if (text[from - 1] == '\n' && ++count == lines) break;
    --from;
  }
  return text.substr(from, end - from);
}

void LogView::Refresh() {
  if (!shown) return;
  const std::string& text = source ? source->text : std::string();
  // The log only grows: its length says whether there is anything new to show.
  if (text.size() == shownLength_) return;
  shownLength_ = text.size();
  shown->text = text.empty() ? strings::Get(kEmpty) : Tail(text, kLines);
}

}  // namespace spinward

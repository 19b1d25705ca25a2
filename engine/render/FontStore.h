#pragma once
// TrueType fonts opened once per file and pixel size.

#include <map>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontStore {
 public:
  static FontStore& shared();
  // Null (with one log line per file) when the font can't be opened. The
  // name is resolved like texture names.
  TTF_Font* font(std::string_view name, int pixelSize);
  void purge();
  // Closes what is still open, so that a process that never shut its
  // graphics down leaves no font behind.
  ~FontStore();

 private:
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace engine

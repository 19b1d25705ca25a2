/*
 * Turns the command-line words into a HostOptions value, or into one error message.
 * parseHostOptions walks the words from left to right, with a small lambda that takes a flag's
 * value and moves the index past it, and two strict helpers that read numbers and window sizes.
 * The first error ends the walk, and the options set up to then stay in the result, so callers
 * must look at the error before using them.
 */
#include "HostOptions.h"

#include <charconv>
#include <filesystem>

namespace host {
namespace {

// Accepts a text only if the number fills it: "12" passes, while "12x", " 12", "+12" and an empty
// text fail, as does a number too large for the type. A false return may already have changed out
// ("12x" leaves 12 there), so callers treat it as an error and don't read the value.
template <class Integer>
bool parseWhole(const std::string& text, Integer& out) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && stop == end;
}

// "640x1136" splits at the first x into 640 and 1136. "640x480x2" fails, because "480x2" is not a
// whole number. Both sides must lie between 1 and 16384.
bool parseWindowSize(const std::string& text, int& width, int& height) {
  const auto cross = text.find('x');
  if (cross == std::string::npos) return false;
  return parseWhole(text.substr(0, cross), width) && parseWhole(text.substr(cross + 1), height) && width > 0 &&
         height > 0 && width <= 16384 && height <= 16384;
}

}  // namespace

// The defaults quoted in this text repeat the initial values in HostOptions, and the flags repeat
// the chain in parseHostOptions. Nothing ties them together, so a change to one needs the same
// change here.
std::string hostUsage() {
  return "usage: cleavix [options]\n"
         "  --headless          no window and no audio device\n"
         "  --frames N          exit with status 0 after N frames\n"
         "  --window WxH        screen size in pixels (default 640x1136)\n"
         "  --script FILE       input by frame number (see the README)\n"
         "  --trace FILE        one JSON object per line for what happened\n"
         "  --data-dir DIR      the writable directory (database, user defaults)\n"
         "  --resources DIR     the resource folder (default: the build's)\n"
         "  --master-url URL    the master-data server (default: a built-in loopback server)\n"
         "  --network on|off    what the activity answers for the network state\n"
         "  --seed N            seed of the game's random generator\n"
         "  --demo              the engine's demonstration scene instead of the game\n"
         "  --draw-every-frame  headless: draw every frame, not only those saved\n"
         "  --stage N           open stage N at once when the data is loaded\n"
         "  --bonus             with --stage: the bonus stage N\n"
         "  --stage-file MAP    play a map that is not in the master data (TMX)\n"
         "  --stage-sheet FILE  its row: a sheet in the stage sheet's columns\n"
         "  --level L --cut-limit N --star-rates R2,R1\n"
         "                      or its row from flags (easy, 3, 67,34)\n"
         "  --watch             in a window: reopen the map when its file changes\n"
         "  --help              this text\n"
         "\n"
         "script commands, one a line, frames from the start (or from the stage's\n"
         "first frame with --stage and --stage-file), design units, y upwards:\n"
         "  F down X Y | F move X Y | F up X Y\n"
         "  F swipe X1 Y1 X2 Y2 D     a straight stroke over D frames\n"
         "  F background | F foreground\n"
         "  F screenshot PATH\n";
}

ParsedOptions parseHostOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  HostOptions& options = parsed.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    // Steps i onto the value, so the loop's own ++i then goes on to the next flag. The next word
    // is taken whatever it looks like, which lets --seed -5 through. When there is none, it sets
    // the error and the caller only has to break.
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        parsed.error = flag + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    std::string text;
    // The breaks in this chain leave the for loop, so a later word can't replace the first error.
    // A flag given twice keeps its last value.
    if (flag == "--headless") options.headless = true;
    else if (flag == "--demo") options.demo = true;
    else if (flag == "--draw-every-frame") options.drawEveryFrame = true;
    else if (flag == "--help" || flag == "-h") options.help = true;
    else if (flag == "--bonus") options.bonus = true;
    else if (flag == "--watch") options.watch = true;
    else if (flag == "--stage" || flag == "--cut-limit") {
      int number = 0;
      if (!value(text)) break;
      // The parser accepts a minus sign, so negatives need their own check. Zero is allowed, and
      // --stage 0 still counts as a stage to open because the option is then set.
      if (!parseWhole(text, number) || number < 0) { parsed.error = flag + " needs a whole number ≥ 0"; break; }
      if (flag == "--stage") options.stage = number;
      else options.cutLimit = number;
    } else if (flag == "--star-rates") {
      if (!value(text)) break;
      // The order is R2 first: "67,34" puts 67 in crushRate2 and 34 in crushRate1. A second comma
      // fails, since the part after the first must be a number to its end.
      const auto comma = text.find(',');
      if (comma == std::string::npos || !parseWhole(text.substr(0, comma), options.crushRate2) ||
          !parseWhole(text.substr(comma + 1), options.crushRate1)) { parsed.error = "--star-rates needs R2,R1 in percent, such as 67,34"; break; }
    }
    else if (flag == "--stage-file") { if (!value(options.stageFile)) break; }
    else if (flag == "--stage-sheet") { if (!value(options.stageSheet)) break; }
    else if (flag == "--level") { if (!value(options.level)) break; }
    else if (flag == "--frames") {
      // Kept in a local until it has passed the check, so options.frames is set only by a good
      // value. Zero differs from unset: it ends the run before its first frame, while unset means
      // no limit.
      std::int64_t frames = 0;
      if (!value(text)) break;
      if (!parseWhole(text, frames) || frames < 0) { parsed.error = "--frames needs a whole number ≥ 0"; break; }
      options.frames = frames;
    } else if (flag == "--window") {
      if (!value(text)) break;
      if (!parseWindowSize(text, options.windowWidth, options.windowHeight)) { parsed.error = "--window needs WxH, such as 640x1136"; break; }
    } else if (flag == "--seed") {
      // Any value of a long will do, negatives included. The option is optional so that a seed of
      // 0 can be told from no seed.
      long seed = 0;
      if (!value(text)) break;
      if (!parseWhole(text, seed)) { parsed.error = "--seed needs a whole number"; break; }
      options.seed = seed;
    } else if (flag == "--network") {
      if (!value(text)) break;
      if (text != "on" && text != "off" && text != "auto") { parsed.error = "--network takes on, off or auto"; break; }
      options.network = text;
    } else if (flag == "--script") { if (!value(options.scriptPath)) break; }
    else if (flag == "--trace") { if (!value(options.tracePath)) break; }
    else if (flag == "--data-dir") {
      if (!value(options.dataDirectory)) break;
      // The game reads paths under it back as file names; relative, they would be resource names.
      std::error_code failed;
      // Resolved against the current directory of this moment. This overload reports failure
      // through the error code instead of throwing, and the path then stays as typed.
      const std::filesystem::path absolute = std::filesystem::absolute(options.dataDirectory, failed);
      if (!failed) options.dataDirectory = absolute.string();
    }
    else if (flag == "--resources") { if (!value(options.resourceDirectory)) break; }
    else if (flag == "--master-url") { if (!value(options.masterUrl)) break; }
    else { parsed.error = "unknown option " + flag; break; }
  }
  // Checked after the loop because flags come in any order: "--bonus --stage 3" is as good as the
  // reverse. A map from --stage-file doesn't satisfy it, and an earlier error is not overwritten.
  if (parsed.error.empty() && options.bonus && !options.stage) parsed.error = "--bonus goes with --stage N";
  return parsed;
}

}  // namespace host

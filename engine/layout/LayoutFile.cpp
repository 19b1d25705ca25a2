/*
 * Turns the raw bytes of a layout file into an immutable LayoutFile. fromBytes copies the bytes
 * into aligned storage, checks the size in front and the identifier, then runs the verifier over
 * the buffer; the timeline is read out into plain data after that, while the node tables stay in
 * the buffer for the tree builder to read through bytes(). The read helpers clamp or drop values,
 * so that the player gets keyframes in frame order with finite numbers. LayoutFileCache maps full
 * paths to the results and shares them with its callers.
 */
#include "engine/layout/LayoutFile.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "LayoutSchema_generated.h"
#include "engine/core/Log.h"
#include "engine/files/FileLocator.h"
#include "engine/layout/LayoutLimits.h"

namespace engine {

namespace schema = layout_file;

namespace {

// 32 * 1,048,576 = 33,554,432 bytes; a file of exactly this size still passes.
constexpr std::size_t kMaxFileBytes = 32u << 20;
// Deep enough for any screen, shallow enough for the builder's recursion.
constexpr unsigned kMaxDepth = 64;
// The verifier counts a table again whenever another offset leads to it, so this also bounds the
// work for a small file whose offsets share tables.
constexpr unsigned kMaxTables = 1'000'000;

int clampFrame(int frame) { return std::clamp(frame, 0, kMaxTimelineFrame); }

TimelineEase easeOf(schema::Ease ease) {
  switch (ease) {
    case schema::Ease::Linear: return TimelineEase::Linear;
    case schema::Ease::Hold: return TimelineEase::Hold;
    case schema::Ease::EaseIn: return TimelineEase::EaseIn;
    case schema::Ease::EaseOut: return TimelineEase::EaseOut;
    case schema::Ease::EaseInOut: return TimelineEase::EaseInOut;
    case schema::Ease::BackOut: return TimelineEase::BackOut;
  }
  // Reached when the stored number matches no enumerator: the verifier checks the buffer's
  // structure, not enum values.
  return TimelineEase::Linear;
}

template <class Value>
void sortByFrame(std::vector<Keyframe<Value>>& keys) {
  // Stable, so keyframes on the same frame keep their file order and the later one wins when
  // sampled: with A and B both at frame 10, frame 10 shows B. Clamping can also bring different
  // frames together at either limit.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
}

// Keyframes with a value that is not a finite number are left out.
template <class Source, class Value, class Read>
std::vector<Keyframe<Value>> readKeys(const flatbuffers::Vector<flatbuffers::Offset<Source>>* keys, Read read) {
  std::vector<Keyframe<Value>> out;
  if (!keys) return out;
  for (const Source* key : *keys) {
    std::optional<Value> value = read(*key);
    if (!value) continue;
    Keyframe<Value> frame{clampFrame(key->frame()), std::move(*value), TimelineEase::Linear};
    // Key tables without an ease field keep Linear.
    if constexpr (requires { key->ease(); }) frame.ease = easeOf(key->ease());
    out.push_back(std::move(frame));
  }
  // The file's order isn't relied on: sampling does a binary search, and lastKeyFrame takes the
  // last element for the largest frame.
  sortByFrame(out);
  return out;
}

// Drops the whole key if either coordinate is not finite. Clamping alone would turn an infinity
// into the limit, as if it had been meant. Finite values beyond the limit are kept at it, with
// their sign.
std::optional<Vec2> pointWithin(const schema::PointKey& key, float largest) {
  if (!std::isfinite(key.x()) || !std::isfinite(key.y())) return std::nullopt;
  return Vec2(std::clamp(key.x(), -largest, largest), std::clamp(key.y(), -largest, largest));
}

std::optional<Vec2> positionOf(const schema::PointKey& key) {
  return pointWithin(key, layout_detail::kLargestCoordinate);
}

// The lower bound is negative, so mirrored nodes survive: -2 stays -2, and -80 becomes -50.
std::optional<Vec2> scaleOf(const schema::PointKey& key) { return pointWithin(key, layout_detail::kLargestScale); }

// Checks for finiteness and sets no range, so a rotation of 720 degrees remains two full turns.
std::optional<float> valueOf(const schema::ValueKey& key) {
  if (!std::isfinite(key.value())) return std::nullopt;
  return key.value();
}

NodeTrack readTrack(const schema::Track& source) {
  NodeTrack track;
  track.nodeKey = source.node();
  track.position = readKeys<schema::PointKey, Vec2>(source.position(), positionOf);
  track.scale = readKeys<schema::PointKey, Vec2>(source.scale(), scaleOf);
  track.rotation = readKeys<schema::ValueKey, float>(source.rotation(), valueOf);
  track.opacity = readKeys<schema::ValueKey, float>(source.opacity(), [](const schema::ValueKey& key) {
    std::optional<float> value = valueOf(key);
    // Keeps stored opacities in the 0 to 255 range that the track promises.
    if (value) *value = std::clamp(*value, 0.0f, 255.0f);
    return value;
  });
  track.color = readKeys<schema::ColorKey, Color3>(source.color(), [](const schema::ColorKey& key) {
    return std::optional<Color3>(Color3{key.color()->r(), key.color()->g(), key.color()->b()});
  });
  track.visible = readKeys<schema::FlagKey, bool>(source.visible(), [](const schema::FlagKey& key) {
    return std::optional<bool>(key.value());
  });
  track.image = readKeys<schema::ImageKey, std::string>(source.image(), [](const schema::ImageKey& key) {
    return std::optional<std::string>(key.image()->str());
  });
  return track;
}

// Relies on readKeys having sorted each list, so that back() holds its largest frame. A track
// without keyframes gives 0.
int lastKeyFrame(const NodeTrack& track) {
  int last = 0;
  auto consider = [&last](const auto& keys) {
    if (!keys.empty()) last = std::max(last, keys.back().frame);
  };
  consider(track.position);
  consider(track.scale);
  consider(track.rotation);
  consider(track.opacity);
  consider(track.color);
  consider(track.visible);
  consider(track.image);
  return last;
}

std::shared_ptr<const TimelineData> readTimeline(const std::string& path, const schema::Timeline* source) {
  if (!source) return nullptr;
  auto timeline = std::make_shared<TimelineData>();
  timeline->sourceFile = path;
  // At least 1, because the player divides by the frame rate when it resumes.
  timeline->frameRate = std::clamp(source->frame_rate(), 1, 240);
  int lastFrame = 0;
  if (source->tracks()) {
    for (const schema::Track* track : *source->tracks()) {
      timeline->tracks.push_back(readTrack(*track));
      lastFrame = std::max(lastFrame, lastKeyFrame(timeline->tracks.back()));
    }
  }
  // A positive stored duration wins even if keyframes lie beyond it. Otherwise the last keyframe
  // decides: with tracks ending at frames 40 and 75 and a stored 0, the duration is 75.
  timeline->duration = source->duration() > 0 ? clampFrame(source->duration()) : lastFrame;
  if (source->animations()) {
    for (const schema::Animation* animation : *source->animations()) {
      const int start = clampFrame(animation->start());
      // An end before the start is raised to it, so 50 to 20 becomes the single frame 50.
      timeline->animations.push_back({animation->name()->str(), start, std::max(start, clampFrame(animation->end()))});
    }
  }
  return timeline;
}

}  // namespace

// Uses size_ and not the length of storage_, which is rounded up to whole words.
std::span<const std::uint8_t> LayoutFile::bytes() const {
  return {reinterpret_cast<const std::uint8_t*>(storage_.data()), size_};
}

std::shared_ptr<const LayoutFile> LayoutFile::fromBytes(std::string path, std::string_view bytes, std::string* error) {
  auto fail = [error](const char* reason) {
    if (error) *error = reason;
    return nullptr;
  };
  // The size in front, the root offset and the identifier: all read below
  // before the verifier looks at the rest.
  constexpr std::size_t kHeaderBytes = sizeof(flatbuffers::uoffset_t) * 2 + flatbuffers::kFileIdentifierLength;
  if (bytes.size() < kHeaderBytes) return fail("too short to be a layout file");
  if (bytes.size() > kMaxFileBytes) return fail("larger than any layout file");
  // The constructor is private, which rules out make_shared here.
  std::shared_ptr<LayoutFile> file(new LayoutFile());
  file->path_ = std::move(path);
  file->size_ = bytes.size();
  // Rounds up to whole words: 13 bytes need (13 + 7) / 8 = 2 words, the last one partly unused.
  file->storage_.resize((bytes.size() + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  std::memcpy(file->storage_.data(), bytes.data(), bytes.size());
  // From here on the aligned copy is read, not the caller's bytes. The size in front doesn't count
  // itself, so with a 4-byte prefix a 100-byte file has to say 96.
  const auto data = file->bytes();
  // The size in front tells a file cut short from a whole one.
  if (flatbuffers::GetPrefixedSize(data.data()) != data.size() - sizeof(flatbuffers::uoffset_t))
    return fail("truncated or padded (its size does not match)");
  if (!schema::SizePrefixedLayoutBufferHasIdentifier(data.data())) return fail("not a layout file (wrong identifier)");
  flatbuffers::Verifier verifier(data.data(), data.size(), kMaxDepth, kMaxTables);
  if (!schema::VerifySizePrefixedLayoutBuffer(verifier)) return fail("damaged (the verifier refused it)");
  // Has to follow the verifier, since the generated accessors follow offsets unchecked. path_ is
  // already set, so the timeline's sourceFile equals path(), which the builder also writes into
  // the node keys.
  file->timeline_ = readTimeline(file->path_, schema::GetSizePrefixedLayout(data.data())->timeline());
  return file;
}

LayoutFileCache& LayoutFileCache::shared() {
  static LayoutFileCache cache;
  return cache;
}

std::shared_ptr<const LayoutFile> LayoutFileCache::get(std::string_view name) {
  const std::string path = FileLocator::shared().fullPathFor(name);
  if (path.empty()) {
    // The name is a string_view and may lack a terminating zero, hence the explicit length.
    logLine("layout %.*s: file not found", static_cast<int>(name.size()), name.data());
    return nullptr;
  }
  // Names that resolve to the same full path share one entry. Callers share ownership, so a file
  // they hold outlives a purge.
  if (auto found = files_.find(path); found != files_.end()) return found->second;
  const auto bytes = readWholeFile(path);
  if (!bytes) {
    logLine("layout %.*s: cannot be read", static_cast<int>(name.size()), name.data());
    return nullptr;
  }
  std::string error;
  std::shared_ptr<const LayoutFile> file = LayoutFile::fromBytes(path, *bytes, &error);
  if (!file) {
    logLine("layout %.*s: %s", static_cast<int>(name.size()), name.data(), error.c_str());
    return nullptr;
  }
  files_.emplace(path, file);
  return file;
}

}  // namespace engine

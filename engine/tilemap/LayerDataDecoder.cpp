/*
 * Turns the text of a tile layer into exactly the expected number of tile ids or cells, or fails
 * with an error code and message. CSV is parsed straight into the result; base64 goes through a
 * byte buffer and, where named, zlib, gzip or zstd into the id buffer. Both buffers belong to the
 * decoder and are reused between calls. The cell path also records whether the layer holds any
 * tile and the smallest and largest id without flip bits.
 */
#include "engine/tilemap/LayerDataDecoder.h"

#include <libdeflate.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace engine::tilemap_detail {
namespace {

// Returns false so that callers can set the error and leave in one statement.
bool failure(TileMapError& error, TileMapErrorCode code, std::string message) {
  error = {code, std::move(message)};
  return false;
}

std::string countMessage(std::size_t got, std::size_t expected) {
  return "layer data holds " + std::to_string(got) + " tiles, the layer needs " +
         std::to_string(expected);
}

// Most characters are no space: one comparison tells them.
bool isCsvSpace(char c) {
  // The cast keeps bytes above 127 from comparing as negative where char is signed.
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t');
}

// Four empty tiles, "0,0,0,0,", as eight bytes read at once.
constexpr std::uint64_t kFourEmptyTiles = std::bit_cast<std::uint64_t>(std::array<char, 8>{'0', ',', '0', ',', '0', ',', '0', ','});

// Needs eight readable bytes. The copy avoids an unaligned read, and since the pattern above is
// built in the machine's own byte order, the comparison holds on either kind.
std::uint64_t eightBytesAt(const char* text) {
  std::uint64_t bytes;
  std::memcpy(&bytes, text, sizeof bytes);
  return bytes;
}

// Characters below '0' wrap round, a comma to 252, so a single comparison with 10 checks both ends
// of the range.
unsigned digitValue(char c) { return static_cast<unsigned char>(c - '0'); }  // 10 and up: not a digit

// Built at compile time; -1 marks each character outside the alphabet.
constexpr std::array<std::int8_t, 256> makeBase64Table() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

// Collects six bits per character and emits a byte once eight are there. "AQAAAA==" gives 1, 0, 0,
// 0, the id 1: after "AQ" the buffer is 16 with 12 bits, and shifting out the low 4 leaves 1. The
// last 4 bits are dropped.
bool decodeBase64(std::string_view text, std::string& bytes) {
  static constexpr auto kTable = makeBase64Table();
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int value = kTable[static_cast<unsigned char>(c)];
    // After an equals sign only more of them or white space may follow.
    if (value < 0 || padding) return false;
    // Bits already emitted drift off the top of the unsigned buffer, so it needs no clearing.
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return true;
}

// Inflates zlib or gzip data into `output`, which has room for one byte
// more than `limit`: filling that byte means the data is too big. The size
// produced, or nothing. libdeflate decodes a whole buffer at once, several
// times as fast as zlib's stream on the long runs of empty tiles that
// layers hold, and never writes past the room it is given.
std::optional<std::size_t> inflateLimited(const std::string& input, bool gzip, std::size_t limit,
                                          unsigned char* output, TileMapError& error) {
  struct Free {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
  };
  // One per thread, kept: making one costs more than a small layer's data.
  thread_local const std::unique_ptr<libdeflate_decompressor, Free> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) {
    error = {TileMapErrorCode::BadData, "layer data: can't start inflating"};
    return std::nullopt;
  }
  std::size_t produced = 0;
  const libdeflate_result status =
      gzip ? libdeflate_gzip_decompress(decompressor.get(), input.data(), input.size(), output, limit + 1, &produced)
           : libdeflate_zlib_decompress(decompressor.get(), input.data(), input.size(), output, limit + 1, &produced);
  // Either the output didn't fit or it filled the spare byte. Output that is too short succeeds
  // here and is caught by the size check in decodeBinary.
  if (status == LIBDEFLATE_INSUFFICIENT_SPACE || (status == LIBDEFLATE_SUCCESS && produced > limit)) {
    error = {TileMapErrorCode::TooLarge,
             "layer data inflates beyond the " + std::to_string(limit) + " bytes the layer needs"};
    return std::nullopt;
  }
  if (status != LIBDEFLATE_SUCCESS) {
    error = {TileMapErrorCode::BadData, "layer data: broken compressed stream"};
    return std::nullopt;
  }
  return produced;
}

std::optional<std::size_t> unzstdLimited(const std::string& input, std::size_t limit, unsigned char* output,
                                         TileMapError& error) {
  ZSTD_DCtx* context = ZSTD_createDCtx();
  if (!context) {
    error = {TileMapErrorCode::BadData, "layer data: can't start zstd"};
    return std::nullopt;
  }
  ZSTD_inBuffer in{input.data(), input.size(), 0};
  ZSTD_outBuffer out{output, limit + 1, 0};
  // Not zero, so that the loop runs even for empty input; zero means a frame is complete and
  // flushed.
  std::size_t status = 1;
  // Every frame of the input must be decoded, and nothing may stay buffered.
  while (in.pos < in.size || status != 0) {
    status = ZSTD_decompressStream(context, &out, &in);
    // A full output means the spare byte was written. Going on would make no progress.
    if (ZSTD_isError(status) || out.pos == out.size) break;
    // The decoder wants more input and there is none: the stream is cut short.
    if (in.pos == in.size && status != 0) break;
  }
  // Freed before the checks, so that each return below leaves nothing behind.
  ZSTD_freeDCtx(context);
  // Tested before the status, because stopping on a full output can leave a frame unfinished and
  // would otherwise be reported as a broken stream.
  if (out.pos > limit) {
    error = {TileMapErrorCode::TooLarge,
             "layer data inflates beyond the " + std::to_string(limit) + " bytes the layer needs"};
    return std::nullopt;
  }
  if (ZSTD_isError(status) || status != 0) {
    error = {TileMapErrorCode::BadData, "layer data: broken zstd stream"};
    return std::nullopt;
  }
  return out.pos;
}

// The ids are stored little-endian; on a big-endian machine each is turned.
void fromLittleEndian(std::span<std::uint32_t> ids) {
  if constexpr (std::endian::native == std::endian::big)
    for (std::uint32_t& id : ids) {
      const auto* b = reinterpret_cast<const unsigned char*>(&id);
      // All four bytes are read before the id is overwritten: bytes 1, 2, 0, 0 give 1 + 2 * 256 =
      // 513.
      id = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    }
}

// The overloads let one CSV parser write raw ids or finished cells.
void store(std::uint32_t* out, std::uint32_t raw) { *out = raw; }
void store(TileCell* out, std::uint32_t raw) { *out = TileCell::fromRaw(raw); }
// Empty tiles: the id buffer is reused and must be written; cells start empty.
void storeEmpty(std::uint32_t* out, std::size_t count) { std::fill_n(out, count, 0u); }
// Holds only if the caller hands over cells that are still in their initial state, as decodeCells
// does.
void storeEmpty(TileCell*, std::size_t) {}

}  // namespace

// Read straight from the document's text: one pass, no copies, digits
// accumulated by hand (this loop runs once per tile of every layer). The
// common entries, an empty tile and a comma, and a comma right after the
// digits, are tried first.
template <class Id>
bool LayerDataDecoder::decodeCsv(std::string_view text, Id* const out, std::size_t expectedCount,
                                 TileMapError& error) {
  // The count is both the next place to write and the number of entries read, and it never passes
  // the expected count. A comma after the last entry is accepted.
  std::size_t count = 0;
  std::uint32_t anyBits = 0;
  // With no tile in the layer these values stay, the smallest above the largest.
  smallest_ = 0xFFFFFFFFu, largest_ = 0;
  const char* cursor = text.data();
  const char* const end = text.data() + text.size();
  while (cursor < end && isCsvSpace(*cursor)) ++cursor;
  while (cursor < end) {
    // Text is left but the layer is full. White space was skipped before coming here, so trailing
    // blanks don't count as an entry.
    if (count == expectedCount)
      return failure(error, TileMapErrorCode::BadData, "layer data holds more tiles than the layer needs (" +
                                                    std::to_string(expectedCount) + ")");
    // Runs of empty tiles, the bulk of most layers.
    while (expectedCount - count >= 4 && end - cursor >= 8 && eightBytesAt(cursor) == kFourEmptyTiles) {
      storeEmpty(out + count, 4);
      count += 4;
      cursor += 8;
    }
    while (cursor < end && isCsvSpace(*cursor)) ++cursor;
    if (cursor == end) break;
    if (count == expectedCount) continue;  // the check above says why
    // An empty tile that the run above couldn't take, for example near the end of a row, where a
    // line break interrupts the pattern.
    if (*cursor == '0' && end - cursor > 1 && cursor[1] == ',') {
      storeEmpty(out + count++, 1);
      cursor += 2;
      while (cursor < end && isCsvSpace(*cursor)) ++cursor;
      continue;
    }
    std::uint64_t gid = digitValue(*cursor);
    if (gid >= 10)
      return failure(error, TileMapErrorCode::BadData, "layer data: not a tile id at entry " + std::to_string(count + 1));
    // Stops as soon as the value passes 32 bits, so the 64-bit sum can't overflow however many
    // digits follow: 4294967296 ends the loop at its tenth digit and is refused below.
    for (++cursor; cursor < end && digitValue(*cursor) < 10 && gid <= 0xFFFFFFFFull; ++cursor)
      gid = gid * 10 + digitValue(*cursor);
    if (gid > 0xFFFFFFFFull)
      return failure(error, TileMapErrorCode::BadData, "layer data: not a tile id at entry " + std::to_string(count + 1));
    anyBits |= static_cast<std::uint32_t>(gid);
    // Flip bits are masked out of the range, but they stay in the stored id and in anyBits.
    const std::uint32_t plain = static_cast<std::uint32_t>(gid) & ~tile_flip::kAllBits;
    if (plain != 0) smallest_ = std::min(smallest_, plain), largest_ = std::max(largest_, plain);
    store(out + count++, static_cast<std::uint32_t>(gid));
    if (cursor < end && *cursor == ',') {
      ++cursor;
    } else {
      while (cursor < end && isCsvSpace(*cursor)) ++cursor;
      if (cursor == end) break;
      if (*cursor != ',')
        return failure(error, TileMapErrorCode::BadData, "layer data: unexpected character after entry " +
                                                      std::to_string(count));
      ++cursor;
    }
    while (cursor < end && isCsvSpace(*cursor)) ++cursor;
  }
  // Catches text that ends early; too many entries were refused inside the loop.
  if (count != expectedCount) return failure(error, TileMapErrorCode::BadData, countMessage(count, expectedCount));
  anyTile_ = anyBits != 0;
  return true;
}

bool LayerDataDecoder::decodeBinary(std::string_view text, std::string_view compression, std::size_t expectedCount,
                                    TileMapError& error) {
  if (!decodeBase64(text, bytes_)) return failure(error, TileMapErrorCode::BadData, "layer data: not base64");
  const std::size_t expectedBytes = expectedCount * 4;
  // One id more than needed: room for the byte that tells data too big.
  ids_.resize(expectedCount + 1);
  auto* const output = reinterpret_cast<unsigned char*>(ids_.data());
  std::optional<std::size_t> produced;
  if (compression == "zlib" || compression == "gzip") {
    produced = inflateLimited(bytes_, compression == "gzip", expectedBytes, output, error);
  } else if (compression == "zstd") {
    produced = unzstdLimited(bytes_, expectedBytes, output, error);
  } else if (!compression.empty()) {
    return failure(error, TileMapErrorCode::UnknownCompression,
                   "layer data: unknown compression \"" + std::string(compression) + "\"");
  } else {
    // Copies at most one byte past the need, which fits the spare id, then reports the true size
    // for the message. With 4 tiles expected, 22 bytes copy 17 and report 5 tiles and a partial
    // id.
    produced = std::min(bytes_.size(), expectedBytes + 1);
    std::copy_n(bytes_.data(), *produced, output);
    if (bytes_.size() > expectedBytes) produced = bytes_.size();
  }
  if (!produced) return false;
  if (*produced != expectedBytes)
    return failure(error, TileMapErrorCode::BadData,
                   countMessage(*produced / 4, expectedCount) + (*produced % 4 ? " (and a partial id)" : ""));
  // Cuts off the spare id, so that callers see exactly the expected count.
  ids_.resize(expectedCount);
  fromLittleEndian(ids_);
  return true;
}


std::optional<std::span<const std::uint32_t>> LayerDataDecoder::decode(std::string_view text,
                                                                         std::string_view encoding,
                                                                         std::string_view compression,
                                                                         std::size_t expectedCount,
                                                                         TileMapError& error) {
  bool decoded = false;
  if (encoding == "csv") {
    // Old ids from an earlier call may remain here; the parser overwrites each of them on success.
    ids_.resize(expectedCount);
    decoded = compression.empty()
                  ? decodeCsv(text, ids_.data(), expectedCount, error)
                  : failure(error, TileMapErrorCode::UnknownCompression, "layer data: csv can't be compressed");
  } else if (encoding == "base64") {
    decoded = decodeBinary(text, compression, expectedCount, error);
  } else {
    failure(error, TileMapErrorCode::UnknownEncoding, "layer data: unknown encoding \"" + std::string(encoding) + "\"");
  }
  if (!decoded) return std::nullopt;
  // A view of the decoder's own buffer, valid only until the next decoding or the decoder's end.
  return std::span<const std::uint32_t>(ids_);
}

std::optional<std::vector<TileCell>> LayerDataDecoder::decodeCells(std::string_view text, std::string_view encoding,
                                                                   std::string_view compression,
                                                                   std::size_t expectedCount, TileMapError& error) {
  std::vector<TileCell> cells;
  // Reset first, so that a failed call doesn't leave the answer of an earlier layer.
  anyTile_ = false;
  if (encoding == "csv" && compression.empty()) {
    cells.assign(expectedCount, TileCell{});  // empty cells: decodeCsv writes only the others
    if (!decodeCsv(text, cells.data(), expectedCount, error)) return std::nullopt;
  } else {
    // CSV with a compression named also comes this way, to get its error from decode.
    const auto ids = decode(text, encoding, compression, expectedCount, error);
    if (!ids) return std::nullopt;
    // The base64 path doesn't track the range, so it is gathered here while the cells are filled.
    smallest_ = 0xFFFFFFFFu, largest_ = 0;
    cells.assign(expectedCount, TileCell{});
    TileCell* out = cells.data();
    for (std::uint32_t raw : *ids) {
      if (raw != 0) {
        *out = TileCell::fromRaw(raw);
        if (out->gid != 0) smallest_ = std::min(smallest_, out->gid), largest_ = std::max(largest_, out->gid);
        anyTile_ = true;
      }
      ++out;
    }
  }
  // A layer without tiles comes back as an empty vector, not as expectedCount empty cells, so
  // callers must check the size before indexing.
  if (!anyTile_) cells = {};
  return cells;
}

}  // namespace engine::tilemap_detail

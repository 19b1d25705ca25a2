#include "engine/tilemap/LayerDataDecoder.h"

#include <zlib.h>
#include <zstd.h>

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace engine::tilemap_detail {
namespace {

DecodedLayerData failure(TileMapErrorCode code, std::string message) {
  DecodedLayerData result;
  result.error = {code, std::move(message)};
  return result;
}

std::string countMessage(std::size_t got, std::size_t expected) {
  return "layer data holds " + std::to_string(got) + " tiles, the layer needs " +
         std::to_string(expected);
}

bool isCsvSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

unsigned digitValue(char c) { return static_cast<unsigned char>(c - '0'); }  // 10 and up: not a digit

// Read straight from the document's text: one pass, no copies, digits
// accumulated by hand (this loop runs once per tile of every layer). The
// common separator, a comma right after the digits, is tried first.
DecodedLayerData decodeCsv(std::string_view text, std::size_t expectedCount) {
  DecodedLayerData result;
  result.gids.resize(expectedCount);
  std::uint32_t* const out = result.gids.data();
  std::size_t count = 0;
  const char* cursor = text.data();
  const char* const end = text.data() + text.size();
  while (cursor < end && isCsvSpace(*cursor)) ++cursor;
  while (cursor < end) {
    if (count == expectedCount)
      return failure(TileMapErrorCode::BadData, "layer data holds more tiles than the layer needs (" +
                                                    std::to_string(expectedCount) + ")");
    std::uint64_t gid = digitValue(*cursor);
    if (gid >= 10)
      return failure(TileMapErrorCode::BadData, "layer data: not a tile id at entry " + std::to_string(count + 1));
    for (++cursor; cursor < end && digitValue(*cursor) < 10 && gid <= 0xFFFFFFFFull; ++cursor)
      gid = gid * 10 + digitValue(*cursor);
    if (gid > 0xFFFFFFFFull)
      return failure(TileMapErrorCode::BadData, "layer data: not a tile id at entry " + std::to_string(count + 1));
    out[count++] = static_cast<std::uint32_t>(gid);
    if (cursor < end && *cursor == ',') {
      ++cursor;
    } else {
      while (cursor < end && isCsvSpace(*cursor)) ++cursor;
      if (cursor == end) break;
      if (*cursor != ',')
        return failure(TileMapErrorCode::BadData, "layer data: unexpected character after entry " +
                                                      std::to_string(count));
      ++cursor;
    }
    while (cursor < end && isCsvSpace(*cursor)) ++cursor;
  }
  if (count != expectedCount) return failure(TileMapErrorCode::BadData, countMessage(count, expectedCount));
  return result;
}

constexpr std::array<std::int8_t, 256> makeBase64Table() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

std::optional<std::string> decodeBase64(std::string_view text) {
  static constexpr auto kTable = makeBase64Table();
  std::string bytes;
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
    if (value < 0 || padding) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return bytes;
}

// Inflates zlib (windowBits 15) or gzip (15 + 16) streams into at most
// `limit` bytes; one byte more than the limit means the data is too big.
std::optional<std::string> inflateLimited(const std::string& input, int windowBits, std::size_t limit,
                                          TileMapError& error) {
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) {
    error = {TileMapErrorCode::BadData, "layer data: can't start inflating"};
    return std::nullopt;
  }
  std::string output(limit + 1, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  const int status = inflate(&stream, Z_FINISH);
  const std::size_t produced = output.size() - stream.avail_out;
  inflateEnd(&stream);
  if (produced > limit) {
    error = {TileMapErrorCode::TooLarge,
             "layer data inflates beyond the " + std::to_string(limit) + " bytes the layer needs"};
    return std::nullopt;
  }
  if (status != Z_STREAM_END) {
    error = {TileMapErrorCode::BadData, "layer data: broken compressed stream"};
    return std::nullopt;
  }
  output.resize(produced);
  return output;
}

std::optional<std::string> unzstdLimited(const std::string& input, std::size_t limit, TileMapError& error) {
  ZSTD_DCtx* context = ZSTD_createDCtx();
  if (!context) {
    error = {TileMapErrorCode::BadData, "layer data: can't start zstd"};
    return std::nullopt;
  }
  std::string output(limit + 1, '\0');
  ZSTD_inBuffer in{input.data(), input.size(), 0};
  ZSTD_outBuffer out{output.data(), output.size(), 0};
  std::size_t status = 1;
  // Every frame of the input must be decoded, and nothing may stay buffered.
  while (in.pos < in.size || status != 0) {
    status = ZSTD_decompressStream(context, &out, &in);
    if (ZSTD_isError(status) || out.pos == out.size) break;
    if (in.pos == in.size && status != 0) break;
  }
  ZSTD_freeDCtx(context);
  if (out.pos > limit) {
    error = {TileMapErrorCode::TooLarge,
             "layer data inflates beyond the " + std::to_string(limit) + " bytes the layer needs"};
    return std::nullopt;
  }
  if (ZSTD_isError(status) || status != 0) {
    error = {TileMapErrorCode::BadData, "layer data: broken zstd stream"};
    return std::nullopt;
  }
  output.resize(out.pos);
  return output;
}

DecodedLayerData decodeBinary(std::string_view text, std::string_view compression, std::size_t expectedCount) {
  std::optional<std::string> bytes = decodeBase64(text);
  if (!bytes) return failure(TileMapErrorCode::BadData, "layer data: not base64");
  const std::size_t expectedBytes = expectedCount * 4;
  TileMapError error;
  if (compression == "zlib" || compression == "gzip") {
    bytes = inflateLimited(*bytes, compression == "zlib" ? 15 : 15 + 16, expectedBytes, error);
  } else if (compression == "zstd") {
    bytes = unzstdLimited(*bytes, expectedBytes, error);
  } else if (!compression.empty()) {
    return failure(TileMapErrorCode::UnknownCompression,
                   "layer data: unknown compression \"" + std::string(compression) + "\"");
  }
  if (!bytes) return failure(error.code, error.message);
  if (bytes->size() != expectedBytes)
    return failure(TileMapErrorCode::BadData, countMessage(bytes->size() / 4, expectedCount) +
                                                  (bytes->size() % 4 ? " (and a partial id)" : ""));
  DecodedLayerData result;
  result.gids.resize(expectedCount);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
  for (std::size_t i = 0; i < expectedCount; ++i, data += 4)
    result.gids[i] = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
                     std::uint32_t{data[3]} << 24;
  return result;
}

}  // namespace

DecodedLayerData decodeLayerData(std::string_view text, std::string_view encoding,
                                 std::string_view compression, std::size_t expectedCount) {
  if (encoding == "csv") {
    if (!compression.empty())
      return failure(TileMapErrorCode::UnknownCompression, "layer data: csv can't be compressed");
    return decodeCsv(text, expectedCount);
  }
  if (encoding == "base64") return decodeBinary(text, compression, expectedCount);
  return failure(TileMapErrorCode::UnknownEncoding,
                 "layer data: unknown encoding \"" + std::string(encoding) + "\"");
}

}  // namespace engine::tilemap_detail

// Bad maps give a clear error result, never a crash.

#include <gtest/gtest.h>
#include <zlib.h>

#include <ostream>

#include "ReaderFixtures.h"

namespace {

using Code = engine::TileMapErrorCode;

// One row of the table below, run as its own test. A text that starts with "@" is taken as a file
// name and anything else as the map itself, so an inline map can't begin with that sign. The
// fragment only has to occur somewhere in the message, which leaves the rest of the wording free
// to change.
struct ErrorCase {
  const char* name;
  std::string text;  // a map's text, or "@file" for a fixture below errors/
  Code code;
  const char* fragment;  // part of the message a designer would look for
};

// GoogleTest finds this by the argument's type and prints a row by its name, instead of dumping
// the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

// Wraps a body in a small valid map, so that the body is the only thing that can be wrong. The
// built-in tileset owns the ids 1 to 4 and stands before the body, which is why tilesets added by
// a body start at 5 or higher. A caller that passes its own size has to give both attributes.
std::string tileMap(const std::string& body, const char* size = R"(width="2" height="2")") {
  return std::string(R"(<map )") + size + R"( tilewidth="8" tileheight="8">
    <tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="4" columns="2"/>)" + body + "</map>";
}

// A layer of 2 by 2, so its data must hold exactly 4 tiles.
std::string layer(const std::string& data) { return R"(<layer name="ground" width="2" height="2">)" + data + "</layer>"; }

// CSV entries are counted from 1: in "1,x,3,4" the bad one is entry 2. Tiles are named by column
// and row from 0: the fourth id of a layer two wide is tile (1, 1). Id 6 falls in a gap because
// the tilesets own 1 to 4 and 10. The two huge sizes multiply to 10,000,000,000 and 4,900,000,000
// tiles, both more than 32 bits can count. The limit of 80 bytes is 20 tiles of 4 bytes each, so
// data one tile too long already counts as TooLarge, while data one tile short is BadData.
const ErrorCase kCases[] = {
    {"NotXml", "<map width=\"2\"", Code::NotXml, "not XML"},
    {"Empty", "", Code::NotXml, "not XML"},
    {"NoMapRoot", "<tileset/>", Code::NotAMap, "no <map>"},
    {"MissingWidth", R"(<map height="2" tilewidth="8" tileheight="8"/>)", Code::NotAMap, "width"},
    {"NegativeSize", R"(<map width="-3" height="2" tilewidth="8" tileheight="8"/>)", Code::NotAMap, "width"},
    {"HugeMap", R"(<map width="100000" height="100000" tilewidth="8" tileheight="8"/>)", Code::TooLarge, "size"},
    {"HugeLayer", tileMap(R"(<layer name="big" width="70000" height="70000"><data encoding="csv">0</data></layer>)"),
     Code::TooLarge, "\"big\""},
    {"UnknownEncoding", tileMap(layer(R"(<data encoding="hex">00</data>)")), Code::UnknownEncoding, "hex"},
    {"UnknownCompression", tileMap(layer(R"(<data encoding="base64" compression="lzma">AAAA</data>)")),
     Code::UnknownCompression, "lzma"},
    {"CsvTooShort", tileMap(layer(R"(<data encoding="csv">1,2,3</data>)")), Code::BadData, "holds 3 tiles, the layer needs 4"},
    {"CsvTooLong", tileMap(layer(R"(<data encoding="csv">1,2,3,4,1</data>)")), Code::BadData, "more tiles"},
    {"CsvNotANumber", tileMap(layer(R"(<data encoding="csv">1,x,3,4</data>)")), Code::BadData, "entry 2"},
    {"CsvBeyond32Bits", tileMap(layer(R"(<data encoding="csv">1,2,3,99999999999</data>)")), Code::BadData, "entry 4"},
    {"Base64Broken", tileMap(layer(R"(<data encoding="base64">@@@@</data>)")), Code::BadData, "base64"},
    {"Base64Short", tileMap(layer(R"(<data encoding="base64">AQAAAA==</data>)")), Code::BadData, "holds 1 tiles"},
    {"ZlibBroken", tileMap(layer(R"(<data encoding="base64" compression="zlib">eJxjYGBgYAAAAAUAAQ==</data>)")),
     Code::BadData, "\"ground\""},
    {"XmlTilesShort", tileMap(layer(R"(<data><tile gid="1"/></data>)")), Code::BadData, "number of tiles"},
    {"GidBeyondEveryTileset", tileMap(layer(R"(<data encoding="csv">1,2,3,5</data>)")), Code::GidOutOfRange,
     "tile (1, 1) has id 5"},
    {"GidInAGap",
     tileMap(layer(R"(<data encoding="csv">1,6,0,0</data>)") +
             R"(<tileset firstgid="10" name="u" tilewidth="8" tileheight="8" tilecount="1" columns="1"/>)"),
     Code::GidOutOfRange, "id 6"},
    {"ObjectGidBeyond", tileMap(R"(<objectgroup name="o"><object id="3" gid="40" x="0" y="0"/></objectgroup>)"),
     Code::GidOutOfRange, "object 3"},
    {"MissingTsx", tileMap(R"(<tileset firstgid="5" source="nowhere.tsx"/>)"), Code::MissingFile, "nowhere.tsx"},
    {"TsxOutsideTheFolder", tileMap(R"(<tileset firstgid="5" source="../../secret.tsx"/>)"), Code::PathOutsideFolder,
     "outside the resource folder"},
    {"TsxAbsolutePath", tileMap(R"(<tileset firstgid="5" source="/etc/passwd"/>)"), Code::PathOutsideFolder,
     "/etc/passwd"},
    {"TilesetWithoutTileSize", tileMap(R"(<tileset firstgid="5" name="bad"/>)"), Code::BadTileset, "\"bad\""},
    {"TilesetWithoutFirstGid", tileMap(R"(<tileset name="bad" tilewidth="8" tileheight="8"/>)"), Code::BadTileset,
     "firstgid"},
    {"MissingTemplate", tileMap(R"(<objectgroup name="o"><object id="1" template="gone.tx"/></objectgroup>)"),
     Code::MissingFile, "gone.tx"},
    {"TemplateWithoutObject",
     tileMap(R"(<objectgroup name="o"><object id="1" template="tilesets/props.tsx"/></objectgroup>)"),
     Code::BadTemplate, "no template object"},
    {"ChunkWithoutSize",
     tileMap(R"(<layer name="c" width="2" height="2"><data encoding="csv"><chunk x="0" y="0">1</chunk></data></layer>)"),
     Code::BadData, "chunk"},
    {"BombZlib", "@bomb-zlib.tmx", Code::TooLarge, "beyond the 80 bytes"},
    {"BombGzip", "@bomb-gzip.tmx", Code::TooLarge, "beyond the 80 bytes"},
    {"BombZstd", "@bomb-zstd.tmx", Code::TooLarge, "beyond the 80 bytes"},
    {"CompressedOneShort", "@size-short-zlib.tmx", Code::BadData, "holds 19 tiles, the layer needs 20"},
    {"CompressedOneLong", "@size-long-zlib.tmx", Code::TooLarge, "beyond the 80 bytes"},
};

class ReaderErrorTest : public testing::TestWithParam<ErrorCase> {};

// Runs once for each row and checks three things in order: the load failed, the code is the
// expected one, and the message names what a reader needs to find the mistake.
TEST_P(ReaderErrorTest, GivesAClearError) {
  const ErrorCase& c = GetParam();
  // "@bomb-zlib.tmx" loads errors/bomb-zlib.tmx below the fixture folder. Inline text gets the
  // fixture folder itself as its resource folder, so a row can name tilesets/props.tsx relative to
  // it.
  const engine::TileMapLoadResult result =
      c.text.starts_with("@") ? engine::loadTileMapFile(readerFixtureFolder() + "/errors/" + c.text.substr(1))
                              : engine::loadTileMapText(c.text, readerFixtureFolder());
  // Stops here on success, since the code and message below are only worth comparing for a failed
  // load.
  ASSERT_FALSE(result) << "loaded a bad map";
  EXPECT_EQ(result.error.code, c.code) << engine::tileMapErrorName(result.error.code) << ": " << result.error.message;
  EXPECT_NE(result.error.message.find(c.fragment), std::string::npos) << result.error.message;
}

// The row's name becomes the test's name, so it must be unique in the table and made of letters,
// digits and underscores only, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(BadMaps, ReaderErrorTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every group is closed again, so the text is well-formed XML and the refusal has to come from the
// depth of 100, not from the parser. The expected code is NotAMap here, while class properties
// nested too deeply give TooLarge.
TEST(ReaderErrors, GroupsNestedTooDeeply) {
  std::string body;
  for (int i = 0; i < 100; ++i) body += "<group name=\"g\">";
  for (int i = 0; i < 100; ++i) body += "</group>";
  const engine::TileMapLoadResult result = engine::loadTileMapText(tileMap(body), readerFixtureFolder());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error.code, Code::NotAMap);
}

// Class properties nested `depth` deep, inside <properties>.
std::string nestedClassProperties(int depth) {
  std::string text;
  // Each round opens one class property inside the one before. A depth of 2 gives p, within it
  // another p, and within that the leaf with the value 7.
  for (int i = 0; i < depth; ++i) text += R"(<properties><property name="p" type="class" propertytype="c">)";
  text += R"(<properties><property name="leaf" type="int" value="7"/></properties>)";
  for (int i = 0; i < depth; ++i) text += "</property></properties>";
  return text;
}

TEST(ReaderErrors, ClassPropertiesNestedTooDeeplyAreRefused) {
  // Deep enough that a reader calling itself once per level could use up the stack, which would
  // end the whole test program rather than fail one test.
  const std::string deep = nestedClassProperties(40000);
  // Properties can hang on the map, on an object or on a tile of an embedded tileset, and the
  // depth limit has to hold in all three places. The first part of each pair only labels failures.
  const std::pair<const char*, std::string> cases[] = {
      {"the map's", tileMap(deep)},
      {"an object's", tileMap(R"(<objectgroup name="o"><object id="1" x="0" y="0">)" + deep + "</object></objectgroup>")},
      {"a tile's", tileMap(R"(<tileset firstgid="5" name="u" tilewidth="8" tileheight="8" tilecount="1" columns="1"><tile id="0">)" +
                           deep + "</tile></tileset>")},
  };
  // Bound by reference because each text is over 3 MB long.
  for (const auto& [where, text] : cases) {
    const engine::TileMapLoadResult result = engine::loadTileMapText(text, readerFixtureFolder());
    ASSERT_FALSE(result) << where;
    EXPECT_EQ(result.error.code, Code::TooLarge) << where << ": " << result.error.message;
    EXPECT_NE(result.error.message.find("nested"), std::string::npos) << result.error.message;
  }
  // A designer's own nesting is far shallower and reads as it is.
  const engine::TileMapLoadResult fine = engine::loadTileMapText(tileMap(nestedClassProperties(20)), readerFixtureFolder());
  ASSERT_TRUE(fine) << fine.error.message;
  // Starts at the outermost class property, which is level 1. The 19 steps of the loop lead to
  // level 20, and the first member of that one is the leaf. Each step relies on the level having a
  // member, as front() on an empty list is undefined.
  const engine::Property* level = &fine.map->properties.front();
  for (int i = 1; i < 20; ++i) level = &level->value.members().front();
  EXPECT_EQ(level->value.members().front().value.asInt(), 7);
}

TEST(ReaderErrors, MissingMapFile) {
  const engine::TileMapLoadResult result = engine::loadTileMapFile(readerFixtureFolder() + "/no-such-map.tmx");
  ASSERT_FALSE(result);
  // A missing map gives the same code as a missing tileset or template named inside a map.
  EXPECT_EQ(result.error.code, Code::MissingFile);
}

TEST(ReaderErrors, FilesMayLeaveTheirFolderTextMapsMayNot) {
  // A map file the user opened may use "../" (the editor's examples do); a
  // map that arrived as data must stay inside its resource folder.
  const std::string text = tileMap(R"(<tileset firstgid="5" source="../../stage/fixtures/stage-tiles.tsx"/>)");
  // From the fixture folder this path climbs to tests/ and down into stage/fixtures. Only the
  // refusal is checked here; the code for it is covered by the table above.
  EXPECT_FALSE(engine::loadTileMapText(text, readerFixtureFolder()));
  engine::TileMapLoadOptions anywhere;
  // With the root as the boundary, the same text and the same base folder load. This second half
  // needs the tileset file to exist at that place.
  anywhere.confineTo = std::filesystem::path("/");
  EXPECT_TRUE(engine::loadTileMapText(text, readerFixtureFolder(), anywhere));
}

}  // namespace

namespace {

// Encodes bytes as standard base64, three bytes to four digits, with "=" filling up the last
// group. "Man" becomes "TWFu", "Ma" becomes "TWE=" and "M" becomes "TQ==". Empty input gives empty
// text.
std::string base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap around for input shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise turn negative
    // and overwrite the bits of its neighbours.
    const unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    for (int shift : {18, 12, 6, 0}) text += digits[(n >> shift) & 63];
  }
  // One or two bytes are left. A missing second byte counts as zero, and the third digit is then
  // replaced by "=".
  if (i < bytes.size()) {
    const unsigned n = (unsigned char)bytes[i] << 16 | (i + 1 < bytes.size() ? (unsigned char)bytes[i + 1] << 8 : 0);
    text += digits[(n >> 18) & 63];
    text += digits[(n >> 12) & 63];
    text += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

// Makes square layers named l0, l1 and so on, all with the same data. Empty data leaves out the
// data element altogether.
std::string layersOf(int count, int side, const std::string& data) {
  std::string layers;
  for (int i = 0; i < count; ++i)
    layers += R"(<layer name="l)" + std::to_string(i) + R"(" width=")" + std::to_string(side) + R"(" height=")" +
              std::to_string(side) + R"(">)" + data + "</layer>";
  return layers;
}

// Layers without data take no room for tiles: a map of a few hundred bytes
// can't ask for gigabytes.
TEST(ReaderLimits, EmptyLayersTakeNoRoomForTiles) {
  // With four bytes for each id, 60 layers of this size would need 3840 MiB if room were set aside
  // for them.
  const std::string text = tileMap(layersOf(60, 4096, ""), R"(width="4096" height="4096")");
  ASSERT_LT(text.size(), 4000u);
  const engine::TileMapLoadResult result = engine::loadTileMapText(text, readerFixtureFolder());
  ASSERT_TRUE(result) << result.error.message;
  ASSERT_EQ(result.map->layers.size(), 60u);
  for (const engine::MapLayer& layer : result.map->layers) {
    EXPECT_EQ(layer.tiles.width(), 4096);
    EXPECT_TRUE(layer.tiles.cells().empty()) << layer.name;
    // The last tile of the layer: the grid keeps its full size without cells, so a lookup must
    // answer 0 instead of reading from the empty list.
    EXPECT_EQ(layer.tiles.gidAt(4095, 4095), 0u);
  }
}

// The size limit holds for the map's tiles in all, not only for each layer:
// compressed data of empty tiles costs nothing to send.
TEST(ReaderLimits, TheTilesOfAllLayersShareOneBudget) {
  constexpr int kSide = 4096;  // a layer of 2^24 tiles, the whole budget
  // Four zero bytes for each tile, 67,108,864 in all.
  const std::string zeros(std::size_t(kSide) * kSide * 4, '\0');
  // compressBound gives the most room the result can need. compress2 reads this variable as the
  // room available and writes the true length back into it.
  uLongf packedSize = compressBound(zeros.size());
  std::string packed(packedSize, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(zeros.data()), zeros.size(), 9),
            Z_OK);
  // Cuts off the unused room, which would otherwise be encoded as stray bytes after the compressed
  // data.
  packed.resize(packedSize);
  const std::string data = R"(<data encoding="base64" compression="zlib">)" + base64(packed) + "</data>";
  const char* size = R"(width="4096" height="4096")";

  // A single layer that fills the budget exactly must still load, which shows that the limit
  // itself is allowed and that the data is good. The second map differs only in its number of
  // layers.
  const engine::TileMapLoadResult one = engine::loadTileMapText(tileMap(layersOf(1, kSide, data), size), readerFixtureFolder());
  ASSERT_TRUE(one) << one.error.message;
  const engine::TileMapLoadResult two = engine::loadTileMapText(tileMap(layersOf(2, kSide, data), size), readerFixtureFolder());
  ASSERT_FALSE(two) << "two full layers beyond the map's budget";
  EXPECT_EQ(two.error.code, Code::TooLarge);
  // The size limit of a single layer gives TooLarge as well, so only the message shows that the
  // total was what refused the map.
  EXPECT_NE(two.error.message.find("in all"), std::string::npos) << two.error.message;
}

}  // namespace

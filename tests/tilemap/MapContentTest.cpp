// Tilesets, typed properties, objects and templates, layers and groups,
// and the game's view of them.

#include <gtest/gtest.h>

#include "ReaderFixtures.h"
#include "engine/tilemap/TilesetCache.h"

namespace {

using engine::LayerKind;
using engine::MapObjectShape;
using engine::PropertyType;

// Returns the first object of that name in layer order, or null. The pointer goes into the layer,
// so the map must outlive it.
const engine::MapObject* objectNamed(const engine::MapLayer& layer, const std::string& name) {
  for (const engine::MapObject& object : layer.objects)
    if (object.name == name) return &object;
  return nullptr;
}

TEST(Tilesets, EmbeddedExternalAndImageCollection) {
  const engine::TileMap map = loadReaderFixture("encoding-csv.tmx");
  ASSERT_EQ(map.tilesets.size(), 2u);
  const engine::Tileset& terrain = map.tilesets[0];
  EXPECT_EQ(terrain.name, "terrain");
  EXPECT_TRUE(terrain.source.empty());
  EXPECT_EQ(terrain.tileCount, 8);
  ASSERT_TRUE(terrain.image);
  EXPECT_EQ(terrain.image->source, "terrain.png");
  const engine::Tileset& props = map.tilesets[1];
  // The terrain's 8 tiles take the global ids 1 to 8, so the next tileset begins at 9 and its 4
  // tiles reach to 12.
  EXPECT_EQ(props.firstGid, 9u);
  EXPECT_EQ(props.source, "tilesets/props.tsx");
  EXPECT_EQ(props.name, "props");
  // A collection has no sheet of its own; each tile names its picture, with the path as the
  // tileset file writes it.
  EXPECT_FALSE(props.image);
  ASSERT_EQ(props.tiles.size(), 4u);
  ASSERT_TRUE(props.tiles[1].image);
  EXPECT_EQ(props.tiles[1].image->source, "../images/barrel.png");
  EXPECT_EQ(props.tiles[0].className, "crate");
  // These two ids are the last of each tileset, where an error of one in the ranges would show: 12
  // is 9 + 3, and 8 is 1 + 7.
  EXPECT_EQ(map.tilesetOf(12), &props);
  EXPECT_EQ(map.tilesetOf(8), &terrain);
}

TEST(Tilesets, TilePropertiesByGlobalId) {
  const engine::TileMap map = loadReaderFixture("encoding-csv.tmx");
  // Global id 9 is the first tile of the second tileset, 9 − 9 = 0; in the same way 11 is its tile
  // 2, and 3 is tile 2 of the terrain.
  const engine::PropertyMap* crate = map.tileProperties(9);
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(crate->at("PhysicsBody").asBool());
  EXPECT_DOUBLE_EQ(crate->at("weight").asDouble(), 2.5);
  ASSERT_NE(map.tileProperties(3), nullptr);
  EXPECT_EQ(map.tileProperties(3)->at("edge").asString(), "TOP_LEFT_CORNER");
  // The two pointers are compared, not the contents: a flipped tile must find the very same
  // property map as the plain one.
  EXPECT_EQ(map.tileProperties(engine::tile_flip::kHorizontalBit | 3), map.tileProperties(3)) << "flips ignored";
  EXPECT_EQ(map.tileProperties(11)->at("object").asInt(), 3);
  EXPECT_EQ(map.tileProperties(4), nullptr) << "no properties";
  EXPECT_EQ(map.tileProperties(0), nullptr) << "empty cell";
}

TEST(Properties, EveryTypeOnEveryOwner) {
  const engine::TileMap map = loadReaderFixture("properties.tmx");
  // The map keeps its properties as a list; this turns them into a lookup by name. Both forms are
  // used below, because the list entry also carries the name of a custom type.
  const engine::PropertyMap properties = engine::toPropertyMap(map.properties);
  EXPECT_EQ(properties.at("author").type(), PropertyType::String);
  EXPECT_EQ(properties.at("author").asString(), "level design");
  EXPECT_FALSE(properties.at("bonus").asBool());
  EXPECT_EQ(properties.at("bonus").type(), PropertyType::Bool);
  EXPECT_FLOAT_EQ(properties.at("gravity").asFloat(), -9.81f);
  EXPECT_EQ(properties.at("lives").asInt(), 3);
  EXPECT_EQ(properties.at("music").type(), PropertyType::File);
  EXPECT_EQ(properties.at("music").asString(), "sound/stage.mp3");
  EXPECT_EQ(properties.at("notes").asString(), "first line\nsecond line");
  EXPECT_EQ(properties.at("target").type(), PropertyType::Object);
  // An object property holds the id of the object it refers to, and asInt() reads that id.
  EXPECT_EQ(properties.at("target").asInt(), 1);
  const std::optional<engine::Color4> tint = properties.at("tint").asColor();
  ASSERT_TRUE(tint);
  // Tiled writes a colour with alpha as #AARRGGBB, alpha first, while Color4 takes alpha last:
  // half-transparent red ends in 0x80.
  EXPECT_EQ(*tint, engine::Color4(255, 0, 0, 0x80));
  const engine::PropertyValue& spawn = properties.at("spawn");
  EXPECT_EQ(spawn.type(), PropertyType::Class);
  // The members of a class value come as a list of their own, each with a name and a value.
  ASSERT_EQ(spawn.members().size(), 2u);
  EXPECT_EQ(spawn.members()[0].name, "count");
  EXPECT_EQ(spawn.members()[0].value.asInt(), 4);
  EXPECT_EQ(engine::findProperty(map.properties, "spawn")->propertyType, "Spawn");

  // From here on the same lookup goes through the other owners in turn: tileset, tile layer,
  // object layer and single object.
  EXPECT_EQ(engine::findProperty(map.tilesets[0].properties, "material")->value.asString(), "stone");
  EXPECT_EQ(map.tilesets[0].tiles[1].className, "slope");
  const engine::MapLayer* block = map.findLayer("block", LayerKind::Tiles);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(engine::findProperty(block->properties, "solid")->value.asBool());
  const engine::MapLayer* things = map.findLayer("things", LayerKind::Objects);
  ASSERT_NE(things, nullptr);
  EXPECT_EQ(engine::findProperty(things->properties, "layerScore")->value.asInt(), 10);
  EXPECT_TRUE(engine::findProperty(things->objects[0].properties, "locked")->value.asBool());
}

// A property's type and text, with what each of the three readings must give.
struct ConversionCase {
  PropertyType type;
  const char* text;
  int asInt;
  double asDouble;
  bool asBool;
};

// The readings follow their own rules and need not agree. "2.9" is cut to 2 as an integer and is
// true as a bool; the string "true" is true as a bool but 0 as a number. The eleven-digit number
// stops at 2147483647 as an int and is kept whole as a double, and "nan" counts as 0.
TEST(PropertyValue, ConversionsNeverFail) {
  const ConversionCase cases[] = {
      {PropertyType::String, "12", 12, 12, true},     {PropertyType::String, "2.9", 2, 2.9, true},
      {PropertyType::String, "-4", -4, -4, true},     {PropertyType::String, "true", 0, 0, true},
      {PropertyType::String, "TRUE", 0, 0, true},     {PropertyType::String, "onlyJump", 0, 0, false},
      {PropertyType::String, "", 0, 0, false},        {PropertyType::String, "1e3", 1000, 1000, true},
      {PropertyType::Bool, "true", 1, 1, true},       {PropertyType::Bool, "false", 0, 0, false},
      {PropertyType::Int, "99999999999", 2147483647, 99999999999.0, true},
      {PropertyType::Float, "nan", 0, 0, false},      {PropertyType::String, "0", 0, 0, false},
  };
  for (const ConversionCase& c : cases) {
    const engine::PropertyValue value(c.type, c.text);
    EXPECT_EQ(value.asInt(), c.asInt) << c.text;
    EXPECT_DOUBLE_EQ(value.asDouble(), c.asDouble) << c.text;
    EXPECT_EQ(value.asBool(), c.asBool) << c.text;
  }
  // Five hex digits make no colour, and the result is empty.
  EXPECT_FALSE(engine::PropertyValue(PropertyType::Color, "#12345").asColor());
  // Six digits carry no alpha, so the colour comes out opaque.
  EXPECT_EQ(*engine::PropertyValue(PropertyType::Color, "#102030").asColor(), engine::Color4(0x10, 0x20, 0x30, 255));
}

TEST(Objects, ShapesRotationVisibilityAndText) {
  const engine::TileMap map = loadReaderFixture("objects.tmx");
  const engine::MapLayer* shapes = map.findLayer("shapes", LayerKind::Objects);
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(shapes->color, "#a0a0a4");
  const engine::MapObject* box = objectNamed(*shapes, "box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->shape, MapObjectShape::Rectangle);
  EXPECT_EQ(box->className, "wall");
  EXPECT_DOUBLE_EQ(objectNamed(*shapes, "turned")->rotation, 30);
  // Objects keep the position written in the map file, measured downwards and without the layer's
  // offset. The offset of −3 turns this 20.25 into the 17.25 that the game's view of the same
  // object starts from.
  EXPECT_DOUBLE_EQ(objectNamed(*shapes, "turned")->y, 20.25);
  EXPECT_EQ(objectNamed(*shapes, "ring")->shape, MapObjectShape::Ellipse);
  EXPECT_EQ(objectNamed(*shapes, "spot")->shape, MapObjectShape::Point);
  const engine::MapObject* wedge = objectNamed(*shapes, "wedge");
  EXPECT_EQ(wedge->shape, MapObjectShape::Polygon);
  // Points are relative to the object's own position, and y runs downwards in the file, so −16
  // lies above the start.
  EXPECT_EQ(wedge->points, (std::vector<engine::Vec2>{{0, 0}, {32, 0}, {32, -16}}));
  const engine::MapObject* path = objectNamed(*shapes, "path");
  EXPECT_EQ(path->shape, MapObjectShape::Polyline);
  // An invisible object is still loaded and found by name; visibility is a value to read, not a
  // filter.
  EXPECT_FALSE(path->visible);
  EXPECT_EQ(path->points[1], engine::Vec2(10.5f, -4));
  const engine::MapObject* sign = objectNamed(*shapes, "sign");
  EXPECT_EQ(sign->shape, MapObjectShape::Text);
  EXPECT_EQ(sign->text.text, "Cut here!");
  EXPECT_EQ(sign->text.fontFamily, "Sans");
  EXPECT_EQ(sign->text.pixelSize, 12);
  EXPECT_TRUE(sign->text.wrap);
  EXPECT_TRUE(sign->text.bold);
  EXPECT_EQ(sign->text.horizontalAlign, "center");

  const engine::MapLayer* tiles = map.findLayer("tiles", LayerKind::Objects);
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->objects[0].shape, MapObjectShape::Tile);
  EXPECT_EQ(tiles->objects[0].gid, 9u);
  // The flip bits are split off the stored number: the id stays a plain 11, and the flip is
  // reported on its own.
  EXPECT_EQ(tiles->objects[1].gid, 11u);
  EXPECT_EQ(tiles->objects[1].flips, engine::tile_flip::kHorizontal);
  EXPECT_EQ(tiles->objects[2].flips, engine::tile_flip::kVertical);
}

TEST(Objects, TemplatesFillInWhatTheInstanceLeavesOut) {
  const engine::TileMap map = loadReaderFixture("objects.tmx");
  const engine::MapLayer* layer = map.findLayer("templated", LayerKind::Objects);
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->objects.size(), 4u);
  // The instance brings its id and position; name, class, size and tile are the template's.
  const engine::MapObject& crate = layer->objects[0];
  EXPECT_EQ(crate.id, 11);
  EXPECT_EQ(crate.name, "crate");
  EXPECT_EQ(crate.className, "pickup");
  EXPECT_EQ(crate.gid, 9u) << "the template's tile 1 of props.tsx is the map's 9";
  EXPECT_DOUBLE_EQ(crate.width, 32);
  EXPECT_DOUBLE_EQ(crate.x, 32);
  EXPECT_EQ(engine::findProperty(crate.properties, "hits")->value.asInt(), 2);
  // The second instance replaces some of the template's values: its name, the width with 48 for
  // 32, and "hits" with 5 for 2. "loot" is still the template's, as the first crate has the same
  // coin.
  const engine::MapObject& big = layer->objects[1];
  EXPECT_EQ(big.name, "big crate");
  EXPECT_DOUBLE_EQ(big.width, 48);
  EXPECT_EQ(engine::findProperty(big.properties, "hits")->value.asInt(), 5);
  EXPECT_EQ(engine::findProperty(big.properties, "loot")->value.asString(), "coin");
  EXPECT_EQ(layer->objects[2].shape, MapObjectShape::Point);
  EXPECT_EQ(layer->objects[2].className, "spawn");
  // The flag's tileset is not one of the map's: it joins after the others.
  ASSERT_EQ(map.tilesets.size(), 3u);
  EXPECT_EQ(map.tilesets[2].name, "extra");
  // The number follows from the tilesets before it: the props begin at 9 and hold 4 tiles, so the
  // next free id is 9 + 4 = 13. The flag is tile 1 of the new tileset and becomes 13 + 1 = 14.
  EXPECT_EQ(map.tilesets[2].firstGid, 13u);
  EXPECT_EQ(map.tilesets[2].source, "tilesets/extra.tsx");
  EXPECT_EQ(layer->objects[3].gid, 14u);
  EXPECT_EQ(map.tileProperties(14)->at("kind").asString(), "flag");
}

TEST(Layers, VisibilityOpacityOffsetsAndGroups) {
  const engine::TileMap map = loadReaderFixture("layers.tmx");
  const engine::MapLayer* hidden = map.findLayer("hidden", LayerKind::Tiles);
  // A hidden layer is found like any other; the game has to look at `visible` itself.
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->visible);
  EXPECT_FLOAT_EQ(hidden->opacity, 0.3f);
  EXPECT_EQ(hidden->offset, engine::Vec2(12.5f, -4));
  EXPECT_EQ(hidden->tintColor, "#ff8040");
  const engine::MapLayer* deep = map.findLayer("deep", LayerKind::Tiles);
  ASSERT_NE(deep, nullptr) << "found inside nested groups";
  EXPECT_EQ(deep->tiles.gidAt(1, 1), 2u);
  // A search by the right name but the wrong kind gives null, so a tile layer is never handed out
  // as an object layer.
  EXPECT_EQ(map.findLayer("deep", LayerKind::Objects), nullptr) << "kind must match";
  // Counts the top level, where a group is one entry; "deep" is inside the group and does not add
  // to it.
  ASSERT_EQ(map.layers.size(), 2u);
  EXPECT_EQ(map.layers[1].kind, LayerKind::Group);
  EXPECT_EQ(map.layers[1].offset, engine::Vec2(1, 1));

  const engine::TileMap objects = loadReaderFixture("objects.tmx");
  const engine::MapLayer* sky = objects.findLayer("sky", LayerKind::Image);
  ASSERT_NE(sky, nullptr);
  ASSERT_TRUE(sky->image);
  EXPECT_EQ(sky->image->source, "images/sky.png");
  // The factor is read from the image layer as it stands; nothing is moved by it here.
  EXPECT_FLOAT_EQ(sky->parallax.x, 0.5f);
}

TEST(GameView, TilePositionsFromTheBottomLeft) {
  engine::TileMap map;
  // Width and height count tiles, and the tile size is in points.
  map.width = 10, map.height = 8, map.tileWidth = 40, map.tileHeight = 40;
  // Rows are counted from the top in the map but from the bottom in the game, so row 7 of 8 lies
  // at y = 0.
  EXPECT_EQ(map.tilePosition(0, 7), engine::Vec2(0, 0));
  // Column 2 gives 2 × 40 = 80, and row 3 has 8 − 1 − 3 = 4 rows below it, so y is 4 × 40 = 160.
  EXPECT_EQ(map.tilePosition(2, 3), engine::Vec2(80, 160));
  EXPECT_EQ(map.tilePosition(9, 0), engine::Vec2(360, 280));
  EXPECT_EQ(map.sizeInPoints(), engine::Size(400, 320));
}

TEST(GameView, ObjectPropertiesInMapCoordinates) {
  const engine::TileMap map = loadReaderFixture("objects.tmx");  // 128 points high
  const engine::MapLayer* shapes = map.findLayer("shapes", LayerKind::Objects);
  // MapLayer offset (2, -3): the box's top-left is (18, 29), its bottom 45.
  const engine::PropertyMap box = map.objectProperties(*shapes, *objectNamed(*shapes, "box"));
  EXPECT_EQ(box.at("x").asInt(), 18);
  // y is the height of the box's lower edge above the map's bottom: 128 less the top at 29 and the
  // height of 16 leaves 83.
  EXPECT_EQ(box.at("y").asInt(), 128 - 29 - 16);
  EXPECT_EQ(box.at("width").asInt(), 48);
  EXPECT_EQ(box.at("height").asInt(), 16);
  EXPECT_EQ(box.at("name").asString(), "box");
  // Whole points: 42.5 → 42, 128 − 17.25 − 20 = 90.75 → 90.
  const engine::PropertyMap turned = map.objectProperties(*shapes, *objectNamed(*shapes, "turned"));
  // Read as text, so a fraction left in the value would show: "42.5" would fail here.
  EXPECT_EQ(turned.at("x").asString(), "42");
  EXPECT_EQ(turned.at("y").asString(), "90");
  // Tile objects hang from their bottom-left corner.
  const engine::MapLayer* tiles = map.findLayer("tiles", LayerKind::Objects);
  const engine::PropertyMap tile = map.objectProperties(*tiles, tiles->objects[0]);
  EXPECT_EQ(tile.at("x").asInt(), 16);
  // With the position already at the lower edge, no height is taken off: 128 − 48 = 80.
  EXPECT_EQ(tile.at("y").asInt(), 128 - 48);
  // Custom properties come along.
  const engine::MapLayer* templated = map.findLayer("templated", LayerKind::Objects);
  // Without an object the call covers the whole layer and gives one property map for each object,
  // in layer order.
  EXPECT_EQ(map.objectProperties(*templated).at(0).at("loot").asString(), "coin");
}

TEST(TextMaps, ReferencesResolveInTheResourceFolder) {
  const std::string text = R"(<map width="2" height="1" tilewidth="16" tileheight="16">
      <tileset firstgid="1" source="tilesets/props.tsx"/>
      <layer name="l" width="2" height="1"><data encoding="csv">1,3</data></layer></map>)";
  // A map given as text has no place of its own, so the folder passed along is where its tileset
  // reference is looked up.
  const engine::TileMapLoadResult loaded = engine::loadTileMapText(text, readerFixtureFolder());
  ASSERT_TRUE(loaded) << loaded.error.message;
  EXPECT_EQ(loaded.map->tilesets.at(0).name, "props");
  // The first gid is 1 in this map, so the crate that other maps know as 9 is found under 1.
  EXPECT_TRUE(loaded.map->tileProperties(1)->at("PhysicsBody").asBool());
}

TEST(TextMaps, ReadFileHookServesTheResources) {
  engine::TileMapLoadOptions options;
  std::vector<std::string> asked;
  // The hook notes each path it is asked for and answers with a tileset of its own, so neither the
  // folder nor the file has to exist.
  options.readFile = [&](const std::filesystem::path& path) -> std::optional<std::string> {
    // generic_string() writes forward slashes on each platform, so the comparison below holds
    // everywhere.
    asked.push_back(path.generic_string());
    return R"(<tileset name="t" tilewidth="8" tileheight="8" tilecount="2" columns="2"/>)";
  };
  const engine::TileMapLoadResult loaded = engine::loadTileMapText(
      R"(<map width="1" height="1" tilewidth="8" tileheight="8"><tileset firstgid="1" source="t.tsx"/>
         <layer name="l" width="1" height="1"><data encoding="csv">2</data></layer></map>)",
      "stages", options);
  ASSERT_TRUE(loaded) << loaded.error.message;
  // One request and no more, with the folder put before the path that the map names.
  EXPECT_EQ(asked, std::vector<std::string>{"stages/t.tsx"});
}

// Every stage names the same tileset: it is parsed once, and again only
// when the file under its path holds other text.
TEST(TextMaps, ATilesetIsParsedOnceAndAgainWhenItsFileChanges) {
  engine::tilemap_detail::TilesetCache& cache = engine::tilemap_detail::TilesetCache::shared();
  // The cache is shared by the whole process, and other tests use the same path "stages/t.tsx"; an
  // entry of theirs would spoil the count.
  cache.clear();
  const auto tilesetWith = [](const char* weight) {
    return std::string(R"(<tileset name="t" tilewidth="8" tileheight="8" tilecount="2" columns="2">)") +
           R"(<tile id="0"><properties><property name="weight" value=")" + weight +
           R"("/></properties></tile></tileset>)";
  };
  std::string tileset = tilesetWith("1");
  engine::TileMapLoadOptions options;
  // The hook holds the text by reference, so assigning a new text to `tileset` acts like an edit
  // of the file.
  options.readFile = [&](const std::filesystem::path&) -> std::optional<std::string> { return tileset; };
  // Loads a map whose one tileset starts at the given id and returns the weight of that tileset's
  // first tile. The single cell is 0, so the tile is reached through the tileset and not through
  // the layer.
  const auto weightOfTileOne = [&](const char* firstGid) {
    const engine::TileMapLoadResult loaded = engine::loadTileMapText(
        std::string(R"(<map width="1" height="1" tilewidth="8" tileheight="8"><tileset firstgid=")") + firstGid +
            R"(" source="t.tsx"/><layer name="l" width="1" height="1"><data encoding="csv">0</data></layer></map>)",
        "stages", options);
    EXPECT_TRUE(loaded) << loaded.error.message;
    const engine::PropertyMap* properties = loaded ? loaded.map->tileProperties(std::atoi(firstGid)) : nullptr;
    EXPECT_NE(properties, nullptr);
    if (loaded) {
      EXPECT_EQ(loaded.map->tilesets.at(0).source, "t.tsx");
    }
    return properties ? properties->at("weight").asString() : "";
  };

  EXPECT_EQ(weightOfTileOne("1"), "1");
  // Taken after the first load, which had to parse the tileset; from here just the growth is
  // compared.
  const std::uint64_t hits = cache.hits();
  // The tileset comes from the cache, but its first gid belongs to the map: the same tile is now
  // found under 5 and not under 1.
  EXPECT_EQ(weightOfTileOne("5"), "1") << "the map's own first gid applies";
  EXPECT_EQ(cache.hits(), hits + 1);
  tileset = tilesetWith("2");
  EXPECT_EQ(weightOfTileOne("1"), "2") << "the edited file is read anew";
  // The path is the same and the text is not, so the count stands still: the load did not take the
  // kept tileset.
  EXPECT_EQ(cache.hits(), hits + 1);
  // Leaves no tileset of this test behind for those that run after it.
  cache.clear();
}

// The tile property maps are made when the tileset is read: maps that name
// the same tileset share them, and an edit made afterwards is indexed anew
// for the edited map alone.
TEST(TextMaps, MapsOfOneTilesetShareItsPropertyMaps) {
  // Starts from an empty cache, so the first load parses the tileset given here and the second can
  // share it.
  engine::tilemap_detail::TilesetCache::shared().clear();
  engine::TileMapLoadOptions options;
  options.readFile = [](const std::filesystem::path&) -> std::optional<std::string> {
    return R"(<tileset name="t" tilewidth="8" tileheight="8" tilecount="2" columns="2">
        <tile id="1"><properties><property name="edge" value="TOP_LEFT_CORNER"/></properties></tile></tileset>)";
  };
  const std::string text = R"(<map width="1" height="1" tilewidth="8" tileheight="8">
      <tileset firstgid="1" source="t.tsx"/>
      <layer name="l" width="1" height="1"><data encoding="csv">2</data></layer></map>)";
  const engine::TileMapLoadResult first = engine::loadTileMapText(text, "stages", options);
  // Not const, because this map is edited further down.
  engine::TileMapLoadResult second = engine::loadTileMapText(text, "stages", options);
  ASSERT_TRUE(first && second);
  // Checked first, since two null pointers would also compare equal.
  ASSERT_NE(first.map->tileProperties(2), nullptr);
  // Equal addresses mean one shared property map; equal contents would not show that. The id 2 is
  // tile 1 of a tileset that starts at 1, the tile with a property.
  EXPECT_EQ(first.map->tileProperties(2), second.map->tileProperties(2)) << "made once, for both loads";
  EXPECT_EQ(first.map->tileProperties(1), nullptr);

  engine::TileMap& edited = *second.map;
  edited.tilesets.at(0).tiles.at(0).properties.at(0).value = engine::PropertyValue::ofText("TOP_RIGHT_CORNER");
  // The assignment changes the tile's property list, while tileProperties() answers from an index.
  // The index has to be rebuilt after an edit, and the rebuilt one belongs to this map alone.
  edited.indexTileProperties();
  EXPECT_EQ(edited.tileProperties(2)->at("edge").asString(), "TOP_RIGHT_CORNER");
  EXPECT_EQ(first.map->tileProperties(2)->at("edge").asString(), "TOP_LEFT_CORNER") << "the other map keeps its own";
  engine::tilemap_detail::TilesetCache::shared().clear();
}

}  // namespace

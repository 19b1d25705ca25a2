#pragma once
// Writes a loaded tile map in the editor's JSON map format, as its own
// exporter does: tile data as arrays of global ids with the flip bits,
// objects with their shapes, typed properties as name/type/value, template
// instances detached. External tilesets stay references.

#include <string>

#include "engine/tilemap/TileMap.h"

std::string tileMapToJson(const engine::TileMap& map);

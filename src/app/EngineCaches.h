#pragma once
// Leaving a loading or title scene empties the engine's caches, so that
// the next screen starts with only what it loads itself.

void purgeEngineCaches();

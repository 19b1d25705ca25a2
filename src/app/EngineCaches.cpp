/*
 * Empties the shared texture, font and particle description stores in one call.
 */
#include "app/EngineCaches.h"

#include "engine/particles/ParticleDescriptionStore.h"
#include "engine/render/FontStore.h"
#include "engine/render/Texture.h"

void purgeEngineCaches() {
  engine::TextureStore::shared().purge();
  engine::FontStore::shared().purge();
  engine::ParticleDescriptionStore::shared().purge();
}

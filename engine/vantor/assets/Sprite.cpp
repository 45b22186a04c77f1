/*
 * Builds a run-time sprite that shares ownership of its texture; a null texture still gives a
 * sprite, with empty names.
 */
#include "vantor/assets/Sprite.h"

namespace vantor {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector2 position, Vector2 rectSize,
                                       Vector2 pivot, float pixelsPerUnit) {
  auto sprite = std::make_shared<Sprite>();
  if (texture) {
    sprite->name = texture->name;
    sprite->label = texture->name;
    sprite->textureName = texture->name;
  }
  // Moved after the names are copied, as moving empties the parameter.
  sprite->texture = std::move(texture);
  sprite->rectPosition = position;
  sprite->size = rectSize;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit;
  return sprite;
}

}  // namespace vantor

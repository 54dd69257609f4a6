/*
 * Loads the settings that tell how a barrier's box affects the hero; a parentBarrier still empty
 * when Awake runs becomes the component's own object.
 */
#include "game/track/BarrierInformation.h"

#include "engine/FieldReader.h"
#include "game/core/EnumFields.h"

void BarrierInformation::ReadFields(const engine::FieldReader& fields) {
  supportSkis = fields.Bool("supportSkis", supportSkis);
  typeBarrier = ReadTypeBarrier(fields, "typeBarrier", typeBarrier);
  typeFalling = ReadTypeFalling(fields, "typeFalling", typeFalling);
  isWallLeft = fields.Bool("isWallLeft", isWallLeft);
  isWallRight = fields.Bool("isWallRight", isWallRight);
  neverDestroy = fields.Bool("neverDestroy", neverDestroy);
  parentBarrier = fields.Object("parentBarrier");
}

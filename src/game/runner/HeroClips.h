/*
 * Names the hero's clip fields in one place, as macros that apply a given macro X to each name.
 * HeroController's constructor passes an X that sets the default clip, and ReadClipFields one that
 * reads the value from the content. Each name is used both as a member and as text, so it must
 * match the member exactly, and renaming it also changes the content key and the default clip
 * name.
 */
#pragma once

// Every clip field of the hero. A single clip field's scene value is the clip "hero_<field>";
// a list field holds `count` clips "hero_<field>_1" ... (or just "hero_<field>" for one), of
// which one is picked at random each time.
#define TRAMBOLT_HERO_CLIPS(X)                                                                    \
  X(aniRunNormal)                                                                                 \
  X(aniRunMagnet) X(aniRunSkis) X(aniRunSkisMagnet) X(aniRunRocket) X(aniRunRocketMagnet)         \
      X(aniRunJumper) X(aniRunCable) X(aniRunCableMagnet) X(aniRunBonus) X(aniLeftNormal)         \
          X(aniRightNormal) X(aniLeftMagnet) X(aniRightMagnet) X(aniLeftRocket) X(aniRightRocket) \
              X(aniLeftRocketMagnet) X(aniRightRocketMagnet) X(aniLeftSkis) X(aniRightSkis)       \
                  X(aniLeftSkisMagnet) X(aniRightSkisMagnet) X(aniLeftSkisWall)                   \
                      X(aniRightSkisWall) X(aniLeftSkisWallMagnet) X(aniRightSkisWallMagnet)      \
                          X(aniFallNormal) X(aniFallMagnet) X(aniFallSkis) X(aniFallSkisMagnet)   \
                              X(aniFallRocket) X(aniFallJumper) X(aniFallCable) X(aniDieFront)    \
                                  X(aniDieBack) X(aniDieBackScene) X(aniDieCatch) X(aniMoveUp)    \
                                      X(aniDriver) X(aniMoveDown) X(aniCallSkis) X(aniSideLeft)   \
                                          X(aniSideRight) X(aniIdleMenu) X(aniActionMenu)         \
                                              X(aniOhNoMenu)

// Kept apart from the single clips because X takes a second argument here. The count only shapes
// the default names; a list read from the content may be longer or shorter. A new row needs a
// closing backslash on every line but the last, or the macro ends early.
#define TRAMBOLT_HERO_CLIP_LISTS(X)                                                         \
  X(aniJumpNormal, 2)                                                                       \
  X(aniJumpPower, 2) X(aniJumpMagnet, 2) X(aniJumpMagnetPower, 2) X(aniJumpSkis, 2)         \
      X(aniJumpSkisPower, 2) X(aniJumpSkisMagnet, 2) X(aniJumpSkisMagnetPower, 2)           \
          X(aniDownNormal, 2) X(aniDownMagnet, 2) X(aniDownSkis, 2) X(aniDownSkisMagnet, 2) \
              X(aniLeftCable, 1) X(aniRightCable, 1) X(aniLeftCableMagnet, 1)               \
                  X(aniRightCableMagnet, 1)

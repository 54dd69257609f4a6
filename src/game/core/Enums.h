/*
 * Holds the numbered kinds and states shared across the game, with compile-time checks on the
 * longest list.
 */
#pragma once

// Shared enumerations. Their numbers are stored and compared, so they never change.

enum class StatusGame : int {
  menu = 0,
  start = 1,
  play = 2,
  pause = 3,
  flyScene = 4,
  over = 5,
  bonusEffect = 6,
  stop = 7
};

// These numbers are also the indexes of kItemNames in EnumFields.cpp, so a new kind goes at the
// end of both.
enum class TypeItems : int {
  coin = 0,
  key = 1,
  sneaker = 2,
  magnet = 3,
  jetpack = 4,
  trampoline = 5,
  xpoint = 6,
  hoverboard = 7,
  scoreBooster = 8,
  headStart = 9,
  mysteryBox = 10,
  hoverbike = 11,
  balloon = 12,
  missions = 13,
  challenge = 14,
  nextGate = 15,
  roadBonus = 16,
  boxBonus = 17,
  startTunner = 18,
  endTunner = 19,
};

enum class StatusHero : int {
  idle = 0,
  run = 1,
  jump = 2,
  down = 3,
  left = 4,
  right = 5,
  fall = 6,
  fallA = 7,
  fallB = 8,
  fallC = 9
};

// Numbered by position, so inserting an entry shifts all those after it; new ones belong after
// dieCatch.
enum class TypeAniRun : int {
  none,
  idleMenu,
  runNormal,
  runMagnet,
  runSkis,
  runSkisMagnet,
  runRocket,
  runRocketMagnet,
  runCable,
  runCableMagnet,
  runJumper,
  runBonus,
  // From here to jumpSkisMagnetPower the magnet form lies two on, as the power form comes between:
  // jumpSkis is 16, jumpSkisMagnet 18.
  jumpNormal,
  jumpPower,
  jumpMagnet,
  jumpMagnetPower,
  jumpSkis,
  jumpSkisPower,
  jumpSkisMagnet,
  jumpSkisMagnetPower,
  fallNormal,
  fallMagnet,
  fallSkis,
  fallSkisMagnet,
  fallRocket,
  fallCable,
  fallJumper,
  moveNormalLeft,
  moveMagnetLeft,
  moveSkisLeft,
  moveSkisMagnetLeft,
  moveRocketLeft,
  moveRocketMagnetLeft,
  moveCableLeft,
  moveCableMagnetLeft,
  // Same order as the left moves, so right is left plus 8: moveSkisLeft is 29, moveSkisRight 37.
  moveNormalRight,
  moveMagnetRight,
  moveSkisRight,
  moveSkisMagnetRight,
  moveRocketRight,
  moveRocketMagnetRight,
  moveCableRight,
  moveCableMagnetRight,
  downNormal,
  downMagnet,
  downSkis,
  downSkisMagnet,
  callSkis,
  balloonUp,
  balloonDown,
  balloonDriver,
  seeSideLeft,
  seeSideRight,
  wallLeftSkis,
  wallRightSkis,
  wallLeftSkisMagnet,
  wallRightSkisMagnet,
  dieFront,
  dieBack,
  dieBackScene,
  dieCatch,
};

enum class TypeFalling : int { front = 0, back = 1, backScene = 2, policeCatch = 3 };

enum class TypeBarrier : int { normal = 0, alwaysFall = 1, neverFall = 2, slowSpeed = 3 };

enum class TypeCollider : int { top = 0, bottom = 1, right = 2, left = 3, front = 4, slower = 5 };

// Not interchangeable with TypeItems: magnet is 0 here but 3 there, so convert by case and not by
// cast.
enum class TypeMagnet : int { magnet = 0, sneaker = 1, hoverboard = 2 };

// Four fixed points in TypeAniRun; an entry added or removed before one of them stops the build.
static_assert(static_cast<int>(TypeAniRun::jumpNormal) == 12);
static_assert(static_cast<int>(TypeAniRun::moveNormalRight) == 35);
static_assert(static_cast<int>(TypeAniRun::callSkis) == 47);
static_assert(static_cast<int>(TypeAniRun::dieCatch) == 60);

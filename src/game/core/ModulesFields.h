#pragma once

// Every field of the game-state hub with its type and initial value, grouped as they are used.
// One list feeds the declarations, the reset to initial values and the state dump, so the
// three can never disagree. X(type, name, initial value).

// clang-format off
// Scalars: plain numbers, flags and texts. These appear in the state dump.
#define MODULES_SCALAR_FIELDS(X)                                                 \
  /* version */                                                                  \
  X(int, versionCode, 2)                                                         \
  /* wallet, inventory and best score (saved) */                                 \
  X(int, totalKey, 10)                                                           \
  X(int, totalCoin, 0)                                                           \
  X(float, totalScore, 100.0f)                                                   \
  X(int, totalSkis, 5)                                                           \
  X(int, totalScoreBooster, 0)                                                   \
  X(int, totalHeadStart, 0)                                                      \
  X(int, totalMysteryBox, 0)                                                     \
  X(float, totalScoreNow, 0.0f)                                                  \
  /* characters and boards */                                                    \
  X(std::string, codeHeroUse, "001")                                             \
  X(std::string, codeSkisUse, "001")                                             \
  X(std::string, codeHeroReward, "002")                                          \
  X(std::string, codeSkisReward, "002")                                          \
  /* speeds */                                                                   \
  X(float, speedGame, 0.78f)                                                     \
  X(float, maxSpeedGame, 1.5f)                                                   \
  X(float, moreSpeedAni, 0.0f)                                                   \
  X(float, maxSpeedAni, 1.75f)                                                   \
  X(float, speedSlowCollider, 0.0f)                                              \
  X(float, speedAddUseRocket, 2.0f)                                              \
  X(float, speedAddMoreUse, 1.0f)                                                \
  /* current run */                                                              \
  X(StatusGame, statusGame, StatusGame::menu)                                    \
  X(int, coinPlayer, 0)                                                          \
  X(float, scorePlayer, 0.0f)                                                    \
  X(int, xPointPlayer, 1)                                                        \
  X(int, numberXpoint, 1)                                                        \
  X(int, timeSaveMe, 0)                                                          \
  X(bool, showScorePlay, false)                                                  \
  X(bool, autoTapPlay, false)                                                    \
  X(bool, startBonusRoad, false)                                                 \
  X(int, distanceEnemy, 1)                                                       \
  X(int, timeFarEnemy, 5)                                                        \
  X(bool, runAffterDownBonus, false)                                             \
  X(bool, runGameOverEffect, false)                                              \
  X(bool, getPointFirst, false)                                                  \
  X(int, stepGuide, 0)                                                           \
  /* power-ups in use */                                                         \
  X(bool, useSkis, false)                                                        \
  X(bool, usePower, false)                                                       \
  X(bool, useMagnet, false)                                                      \
  X(bool, useRocket, false)                                                      \
  X(bool, useJumper, false)                                                      \
  X(bool, useXPoint, false)                                                      \
  X(bool, useCable, false)                                                       \
  X(bool, useBonus, false)                                                       \
  /* power-up upgrades and caps */                                               \
  X(int, levelUpgradePower, 0)                                                   \
  X(int, levelUpgradeMagnet, 0)                                                  \
  X(int, levelUpgradeRocket, 0)                                                  \
  X(int, levelUpgradeXPoint, 0)                                                  \
  X(int, levelUpgradeCable, 0)                                                   \
  X(int, levelUpgradeSkis, 0)                                                    \
  X(int, maxLevelItem, 10)                                                       \
  X(float, timeAddPerLevel, 3.0f)                                                \
  X(bool, allowUseHoverbike, true)                                               \
  X(int, maxHoverboard, 9999)                                                    \
  X(int, maxHeadstart, 10)                                                       \
  X(int, maxScorebooster, 7)                                                     \
  /* distances and timings of track objects */                                   \
  X(float, rangeReborn, 100.0f)                                                  \
  X(float, rangeRunObj, 100.0f)                                                  \
  X(float, rangeShowCoin, 50.0f)                                                 \
  X(float, rangeTakeOff, 30.0f)                                                  \
  X(float, rangeHireBack, 10.0f)                                                 \
  X(float, timeShowChest, 1.5f)                                                  \
  /* settings (saved) */                                                         \
  X(int, indexLanguage, 0)                                                       \
  X(int, volumeBackground, 1)                                                    \
  X(int, volumeAction, 1)                                                        \
  X(int, reducedEffect, 0)                                                       \
  X(int, skyEffect, 0)                                                           \
  X(int, valueSensitivity, 60)                                                   \
  X(int, countryEnemy, 1)                                                        \
  X(int, curvedWorld, 1)                                                         \
  X(int, clickRate, 0)                                                           \
  X(int, totalUseGame, 0)                                                        \
  X(int, autoCheckLang, 1)                                                       \
  /* track resume state (saved) */                                               \
  X(int, indexTypeTerrain, 0)                                                    \
  X(int, indexRunTerrain, 0)                                                     \
  X(float, pointRunTerrain, 0.0f)                                                \
  X(float, pointHeroTerrain, 0.0f)                                               \
  X(std::string, listCodeTerrain, "")                                            \
  /* social network and rivals */                                                \
  X(std::string, fbID, "Null")                                                   \
  X(std::string, fbName, "Null")                                                 \
  X(std::string, fbLinkAvatar, "Null")                                           \
  X(std::string, bonusFacebook, "No")                                            \
  X(int, coinBonusInvite, 300)                                                   \
  X(int, coinMaxInvite, 5000)                                                    \
  /* web service */                                                              \
  X(std::string, linkPost, DefaultServiceAddress() + "PostScoreQZ.php")          \
  X(std::string, linkGet, DefaultServiceAddress() + "GetScoreQZ.php")            \
  X(std::string, linkGetCountry, DefaultServiceAddress() + "GetScoreCountryQZ.php") \
  X(std::string, linkGetDataMultiplayer,                                         \
    DefaultServiceAddress() + "GetDataMultiplayerQZ.php")                        \
  X(std::string, linkGetMissions, DefaultServiceAddress() + "GetMissions.php")   \
  X(std::string, linkGetChallenge, DefaultServiceAddress() + "GetChallenge.php") \
  X(float, requestTime, 0.1f)                                                    \
  X(float, maxTime, 10.0f)                                                       \
  /* store and share links */                                                    \
  X(std::string, linkChange, DefaultStorePage())                                 \
  X(std::string, linkStoreGame, "?index=0")                                      \
  X(std::string, linkIconGame, DefaultIconAddress())                             \
  /* ads and ad rewards */                                                       \
  X(int, timeShowInterstitial, 2)                                                \
  X(int, runTimeShowInterstitial, 0)                                             \
  X(std::string, itemBonusViewAds, "Skis")                                       \
  /* missions and challenges */                                                  \
  X(bool, newMissions, false)                                                    \
  X(bool, newChallenge, false)                                                   \
  X(std::string, dataMissionsUse, "")                                            \
  X(std::string, dataChallengeUse, "")                                           \
  X(std::string, dataMissionsNew, "")                                            \
  X(std::string, dataChallengeNew, "")                                           \
  X(std::string, dataMissionsOld, "")                                            \
  X(std::string, dataChallengeOld, "")                                           \
  X(int, indexItemMissions, 0)                                                   \
  X(int, totalItemMissions, 0)                                                   \
  X(int, runItemMissions, 0)                                                     \
  X(int, indexBonusMissions, 0)                                                  \
  X(int, totalBonusMissions, 0)                                                  \
  X(int, indexBonusChallenge, 0)                                                 \
  X(int, totalBonusChallenge, 0)                                                 \
  X(bool, autoGetMissions, true)                                                 \
  X(bool, autoGetChallenge, true)                                                \
  /* online race */                                                              \
  X(std::string, namePlayOnline, "")                                             \
  X(std::string, nameRoomOnline, "")                                             \
  X(bool, startViewOnline, false)                                                \
  X(int, winNow, 0)                                                              \
  X(int, loseNow, 0)                                                             \
  X(int, failNow, 0)                                                             \
  X(int, bonusFirst, 0)                                                          \
  X(int, bonusWin, 0)                                                            \
  X(int, totalWin, 0)                                                            \
  X(int, oldTypeMessage, 2)                                                      \
  /* first-run guide */                                                          \
  X(std::string, gameGuide, "YES")                                               \
  X(std::string, nextPageOpenBox, "ShowAchievement")                             \
  /* coin sound pitch */                                                         \
  X(float, maxPitchCoin, 0.95f)                                                  \
  X(float, minPitchCoin, 0.75f)                                                  \
  X(float, pitchCoin, 0.95f)                                                     \
  X(float, numChangePith, 0.04f)                                                 \
  X(float, oldTime, 0.0f)                                                        \
  X(float, oldTimePlayCoin, 0.0f)

// Lists, pairs, colours, pictures, sounds and scene references.
#define MODULES_OTHER_FIELDS(X)                                                  \
  /* characters and boards */                                                    \
  X(std::vector<SceneObject>, listHeroUse, {})                                   \
  X(std::vector<SceneObject>, listSkisUse, {})                                   \
  X(std::vector<std::string>, listHeroUnlock, {"001"})                           \
  X(std::vector<std::string>, listSkisUnlock, {"001"})                           \
  X(SceneObject, mainCharacter, {})                                              \
  /* power-up durations (x, y) */                                                \
  X(glm::vec2, timeUseSkis, glm::vec2(10.0f, 12.0f))                             \
  X(glm::vec2, timeUsePower, glm::vec2(5.0f, 10.0f))                             \
  X(glm::vec2, timeUseMagnet, glm::vec2(5.0f, 10.0f))                            \
  X(glm::vec2, timeUseRocket, glm::vec2(5.0f, 10.0f))                            \
  X(glm::vec2, timeUseXPoint, glm::vec2(5.0f, 10.0f))                            \
  X(glm::vec2, timeUseCable, glm::vec2(5.0f, 10.0f))                             \
  /* social network and rivals */                                                \
  X(Picture, fbMyAvatar, {})                                                     \
  X(Picture, fbEnemyAvatar, {})                                                  \
  X(std::vector<std::string>, fbAvatarEnemy, {})                                 \
  X(std::vector<std::string>, fbNameEnemy, {})                                   \
  X(std::vector<float>, fbHighScore, {})                                         \
  X(glm::vec4, colorListLine, glm::vec4(235.0f / 255, 235.0f / 255, 235.0f / 255, 1.0f)) \
  X(SceneObject, facebookController, {})                                         \
  /* ad rewards */                                                               \
  X(glm::vec2, numberSkisBonus, glm::vec2(1.0f, 3.0f))                           \
  X(glm::vec2, numberKeyBonus, glm::vec2(1.0f, 2.0f))                            \
  /* missions and challenges */                                                  \
  X(std::vector<ListMissionsClass>, listMissions, {})                            \
  X(std::vector<ListChallengeClass>, listChallenge, {})                          \
  X(std::vector<std::string>, listTextRequire, {})                               \
  X(std::vector<std::string>, listTextColect, {})                                \
  X(std::vector<Picture>, listIconItem, {})                                      \
  X(std::vector<Picture>, listIconBonus, {})                                     \
  X(Picture, iconHeadStart, {})                                                  \
  X(Picture, iconScoreBooster, {})                                               \
  X(Picture, iconAvatarNull, {})                                                 \
  /* online race */                                                              \
  X(std::vector<std::string>, listNamePlayer, {})                                \
  X(SceneObject, networkManager, {})                                             \
  /* touch input */                                                              \
  X(glm::vec2, KTCScenes, glm::vec2(480.0f, 800.0f))                             \
  /* sound */                                                                    \
  X(std::vector<SoundPlayer>, audioSource, {})                                   \
  X(Clip, audioBackgrond, {})                                                    \
  X(Clip, audioRoadBonus, {})                                                    \
  X(Clip, audioButton, {})                                                       \
  X(Clip, audioTapPlay, {})                                                      \
  X(Clip, audioOpenBox, {})                                                      \
  X(Clip, audioSwipeMove, {})                                                    \
  X(Clip, audioSwipeUp, {})                                                      \
  X(Clip, audioSwipeDown, {})                                                    \
  X(Clip, audioUpSkis, {})                                                       \
  X(Clip, audioCollider, {})                                                     \
  X(Clip, audioColliderDie, {})                                                  \
  X(Clip, audioSurprise, {})                                                     \
  X(Clip, audioShowMessage, {})                                                  \
  X(Clip, audioRocket, {})                                                       \
  X(Clip, audioCable, {})                                                        \
  X(Clip, audioTrapoline, {})                                                    \
  X(Clip, audioBrokenGlass, {})                                                  \
  X(Clip, audioParReborn, {})                                                    \
  X(Clip, audioParColSkis, {})                                                   \
  X(Clip, audioBonusText, {})                                                    \
  X(Clip, audioEatBonusBox, {})                                                  \
  X(Clip, audioPoStart, {})                                                      \
  X(Clip, audioPoNear, {})                                                       \
  X(Clip, audioPoFar, {})                                                        \
  /* scene objects published by the main screen */                               \
  X(SceneObject, itemShoeLeft, {})                                               \
  X(SceneObject, itemShoeRight, {})                                              \
  X(SceneObject, itemMagnet, {})                                                 \
  X(SceneObject, itemRocket, {})                                                 \
  X(SceneObject, itemCable, {})                                                  \
  X(SceneObject, itemBalloon, {})                                                \
  X(Label, textCoinPlay, {})                                                     \
  X(Label, textScorePlay, {})                                                    \
  X(Label, textXPointPlay, {})                                                   \
  X(Label, textHighScore, {})                                                    \
  X(SceneObject, panelEffectAddPoint, {})                                        \
  X(SceneObject, panelHighScoreNow, {})                                          \
  X(SceneObject, panelViewEnemy, {})                                             \
  X(SceneObject, panelGameGuide, {})                                             \
  X(SceneObject, panelMissions, {})                                              \
  X(SceneObject, panelChallenge, {})                                             \
  X(SceneObject, panelBonus, {})                                                 \
  X(SceneObject, panelCrackGlass, {})                                            \
  X(SceneObject, containMesItems, {})                                            \
  X(SceneObject, panelShowEatItemsLeft, {})                                      \
  X(SceneObject, panelShowEatItemsRight, {})                                     \
  X(SceneObject, containButtonBuy, {})                                           \
  X(SceneObject, containEffectAddPoint, {})                                      \
  X(SceneObject, mesSaveMeBox, {})                                               \
  X(SceneObject, mesNotEnoughKey, {})                                            \
  X(SceneObject, bonusFirstBox, {})                                              \
  X(SceneObject, resultOnlineBox, {})                                            \
  X(SceneObject, panelBGEffectBonus, {})                                         \
  X(SceneObject, panelTextEffectBonus, {})                                       \
  X(SceneObject, panelTextEffectWinLose, {})                                     \
  X(SceneObject, parentResultOnline, {})                                         \
  X(SceneObject, panelFakeCity, {})                                              \
  X(SceneObject, containMainGame, {})                                            \
  X(SceneObject, containHeroConstruct, {})                                       \
  X(SceneObject, containAchievement, {})                                         \
  X(SceneObject, containShopItem, {})                                            \
  X(SceneObject, containHighScore, {})                                           \
  X(SceneObject, containOpenBox, {})                                             \
  X(SceneObject, parReborn, {})                                                  \
  X(SceneObject, parSkisCollider, {})                                            \
  X(SceneObject, parSpeedFly, {})                                                \
  /* published by start-up */                                                    \
  X(SceneObject, listResources, {})                                              \
  X(SceneObject, poolTerrains, {})                                               \
  X(SceneObject, poolOthers, {})
// clang-format on

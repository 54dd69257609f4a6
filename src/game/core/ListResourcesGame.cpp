/*
 * Hands the resources gathered by the loading scene over to the static fields of Modules and
 * AllLanguages, where other code reads them. The scene fills this component's lists while its
 * object is inactive and then switches it on; Awake keeps the object across scene changes, and
 * Start copies the lists, creates the sound players and looks up the clips.
 */
#include "game/core/ListResourcesGame.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/ui/AllLanguages.h"

namespace {

// Every sound the hub names, looked up in the sound library by the same name.
void PublishClips() {
  const auto& sounds = engine::Engine::Get().sounds;
  // Pairs each library name with the address of its hub field, so a new sound needs one more row
  // and no other change here.
  const std::pair<const char*, Clip*> clips[] = {
      {"audioBackgrond", &Modules::audioBackgrond},
      {"audioRoadBonus", &Modules::audioRoadBonus},
      {"audioButton", &Modules::audioButton},
      {"audioTapPlay", &Modules::audioTapPlay},
      {"audioOpenBox", &Modules::audioOpenBox},
      {"audioSwipeMove", &Modules::audioSwipeMove},
      {"audioSwipeUp", &Modules::audioSwipeUp},
      {"audioSwipeDown", &Modules::audioSwipeDown},
      {"audioUpSkis", &Modules::audioUpSkis},
      {"audioCollider", &Modules::audioCollider},
      {"audioColliderDie", &Modules::audioColliderDie},
      {"audioSurprise", &Modules::audioSurprise},
      {"audioShowMessage", &Modules::audioShowMessage},
      {"audioRocket", &Modules::audioRocket},
      {"audioCable", &Modules::audioCable},
      {"audioTrapoline", &Modules::audioTrapoline},
      {"audioBrokenGlass", &Modules::audioBrokenGlass},
      {"audioParReborn", &Modules::audioParReborn},
      {"audioParColSkis", &Modules::audioParColSkis},
      {"audioBonusText", &Modules::audioBonusText},
      {"audioEatBonusBox", &Modules::audioEatBonusBox},
      {"audioPoStart", &Modules::audioPoStart},
      {"audioPoNear", &Modules::audioPoNear},
      {"audioPoFar", &Modules::audioPoFar},
  };
  int missing = 0;
  for (const auto& [name, field] : clips) {
    *field = sounds.Find(name);
    // Misses are counted to give one warning with the total; the field still takes the empty
    // result of the lookup.
    if (!*field) ++missing;
  }
  if (missing > 0) engine::Log::Warning("resources: ", missing, " sounds are not in the library");
}

}  // namespace

// Keeping the object also keeps what hangs on it: the mission and letter models below it and the
// sound players that Start adds.
void ListResourcesGame::Awake() {
  // The main game scene uses the resources at every reset.
  engine::Engine::Get().DontDestroyOnLoad(&gameObject());
}

void ListResourcesGame::Start() {
  Modules::listIconItem = listIconItem;
  Modules::listIconBonus = listIconBonus;
  Modules::listMissions = listMissions;
  Modules::listChallenge = listChallenge;
  Modules::iconHeadStart = iconHeadStart;
  Modules::iconScoreBooster = iconScoreBooster;
  Modules::iconAvatarNull = iconAvatarNull;
  AllLanguages::listIconLang = listIconLang;
  AllLanguages::listFontLangA = listFontLangA;
  AllLanguages::listFontLangB = listFontLangB;
  // Emptied first so that the list holds exactly kSoundPlayers entries, all on this object.
  Modules::audioSource.clear();
  for (int i = 0; i < kSoundPlayers; ++i) {
    Modules::audioSource.emplace_back(gameObject().AddComponent<engine::AudioSource>());
  }
  PublishClips();
  // The label sits on the loading scene's canvas, not on this object, so it is checked before use.
  if (engine::Text* label = textWaitAMoment.get()) {
    label->text = AllLanguages::menuWaitMoment[static_cast<size_t>(Modules::indexLanguage)];
  }
  auto& app = engine::Engine::Get().app;
  app.targetFrameRate = 60;
  app.vSync = false;
}

/*
 * Reports a race's live view and its result as JSON, without changing anything. It joins the frame
 * counts shared by all SendViewEnemyNew instances, the visibility of two panels held in Modules,
 * and the result kept by the opponent panel.
 */
#include "game/online/ViewState.h"

#include "engine/GameObject.h"
#include "game/core/Modules.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/online/SendViewEnemyNew.h"

nlohmann::json DescribeViewState() {
  const SendViewEnemyNew::Counts& counts = SendViewEnemyNew::counts();
  const auto shown = [](const SceneObject& object) {
    const engine::GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
  };
  nlohmann::json view = {{"framesSent", counts.framesSent},
                         {"framesReceived", counts.framesReceived},
                         {"framesDropped", counts.framesDropped},
                         {"lastFrameBytes", counts.lastFrameBytes},
                         {"panelShown", shown(Modules::panelViewEnemy)},
                         {"resultBox", shown(Modules::resultOnlineBox)},
                         {"resultShown", false},
                         {"result", nullptr}};
  // mesWin starts out true, so it means something only once statusRun is set. The result therefore
  // appears while the panel still animates, before the result box opens.
  if (const RunEffectViewEnemy* panel = RunEffectViewEnemy::Find(); panel && panel->statusRun) {
    view["resultShown"] = true;
    view["result"] = panel->mesWin ? "win" : "lose";
  }
  return view;
}

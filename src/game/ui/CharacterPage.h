#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/ui/ResultPages.h"

// One entry of a thumbnail list: the code it stands for and how it looks highlighted or plain.
// Its button calls ButtonClick, which hands the code to the page's operation nameFunction.
class ChangeImageClick : public engine::Component {
 public:
  std::string codeObject;
  std::string nameFunction;  // "ButtonHeroClick" or "ButtonSkisClick"
  engine::Weak<engine::GameObject> page;
  Picture spriteFrontButton;
  glm::vec4 colorFontButton{1.0f};
  Picture spriteOriginButton;
  glm::vec4 colorOriginButton{1.0f};

  void Awake() override;
  void ButtonClick(const std::string& function);
  void OpenImageFront();
  void CloseImageFront();
};

// Turns a board thumbnail while its entry is highlighted. The picture is redrawn from the
// board's model for each step of the turn (interface pictures cannot hold models).
class RotateZModels : public engine::Component {
 public:
  float speedRotate = 100.0f;  // degrees per second
  bool startStatus = false;
  glm::vec3 originAngle{0.0f};             // rest rotation, Euler degrees
  engine::Weak<engine::GameObject> model;  // the hidden board model the picture shows
  float angleTurn = 0.0f;                  // degrees turned from the rest rotation

  void FixedUpdate() override;
  void StartRotate();
  void StopRotate();
  // The board seen at the rest rotation turned by angleTurn about its upright axis.
  void ShowFrame();
};

// The character page: two tabs of thumbnails (characters, hoverboards), the chosen character
// standing in front of the camera (on the chosen board on the second tab), its description and
// a button that buys it or makes it the current one.
class PageConstructHero : public PageWithExits {
 public:
  engine::Weak<engine::Text> textKey;
  engine::Weak<engine::Text> textCoin;
  engine::Weak<engine::Text> textHighScore;  // carries an EffectUpScore
  SceneObject panelBuyHero;
  SceneObject panelBuySkis;
  engine::Weak<engine::Text> textValueHero;
  engine::Weak<engine::Text> textValueSkis;
  engine::Weak<engine::Text> textNoteHero;
  engine::Weak<engine::Text> textNoteSkis;
  SceneObject contentHero;
  SceneObject contentSkis;
  SceneObject itemTempHero;
  SceneObject itemTempSkis;
  // Display places are in the camera's frame (x right, y up, z ahead): the renderer draws no
  // models on interface canvases, so the copy stands in the world in front of the camera.
  glm::vec3 pointShowHero{0.0f, -0.5f, 10.0f};
  glm::vec3 pointShowSkis{0.0f, -0.2f, 10.0f};
  glm::vec3 pointShowThumHero{0.0f};
  glm::vec3 pointShowThumSkis{0.0f};
  glm::vec3 scaleShowHero{1.0f};
  glm::vec3 scaleShowSkis{1.0f};
  glm::vec3 scaleShowThumHero{1.0f};
  glm::vec3 scaleShowThumSkis{1.0f};
  glm::vec4 colorError{1.0f, 0.2f, 0.2f, 1.0f};
  std::vector<float> valueScrollHero;
  std::vector<float> valueScrollSkis;
  std::vector<Clip> audioHero;
  engine::Weak<engine::Image> iconHeroSale;
  engine::Weak<engine::Image> iconSkisSale;
  engine::Weak<engine::Text> textCharactersA;
  engine::Weak<engine::Text> textCharactersB;
  engine::Weak<engine::Text> textHoverboardA;
  engine::Weak<engine::Text> textHoverboardB;
  engine::Weak<engine::Text> textPlay;
  glm::vec4 colorOriginButBuyHero{1.0f};
  glm::vec4 colorOriginButBuySkis{1.0f};
  std::string valueOriginButBuyHero = "10000";
  std::string valueOriginButBuySkis = "10000";
  SceneObject heroChooseShow;
  std::string codeHeroChoose = "001";
  std::string codeSkisChoose = "001";
  int indexChooseHero = 0;
  int indexChooseSkis = 0;
  bool mesLoadListHero = false;
  int runLoadListHero = 0;
  bool mesLoadListSkis = false;
  int runLoadListSkis = 0;
  bool showErrorHero = false;
  bool showErrorSkis = false;

  // The coin beside a price, the two tab buttons (lit while their tab shows) and the stage
  // behind the display copy.
  SceneObject coinHero;
  SceneObject coinSkis;
  SceneObject tabHero;
  SceneObject tabSkis;
  SceneObject stageShow;
  glm::vec4 colorTabOn{1.0f, 0.78f, 0.2f, 1.0f};
  glm::vec4 colorTabOff{0.22f, 0.25f, 0.34f, 1.0f};

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;

  void CallStart() override;
  void ChangeAllLanguage();
  void ButtonBuyHeroClick(bool playAudio);
  void ButtonBuySkisClick(bool playAudio);
  void LoadListHero();
  void LoadListSkis();
  void LoadHeroChoose();
  void LoadSkisChoose();
  void ButtonHeroClick(const std::string& codeHero);
  void ButtonSkisClick(const std::string& codeSkis);
  void ResetButtonListHero(const std::string& codeActive);
  void ResetButtonListSkis(const std::string& codeActive);
  void ButtonCoinHeroClick();
  void ButtonCoinSkisClick();
  void ShowMessageErrorHero(const std::string& textError);
  void ShowMessageErrorSkis(const std::string& textError);
  void ResetValueOriginHero();
  void ResetValueOriginSkis();
  void PlayAudioHero(const Clip& audioPlay);
  void ButtonGoHomeClick();
  void ButtonRankClick();

  static PageConstructHero* Find();

 private:
  void BuildEntry(bool hero);
  void ShowSale(const engine::Weak<engine::Image>& icon, const std::string& badge);
  void SetCaption(const engine::Weak<engine::Text>& label, const SceneObject& coin,
                  const std::string& caption);
  void PlaceOnStage(engine::GameObject* object, const glm::vec3& point, const glm::vec3& angle);
  void ClearShow();
};

// The sale badge of that name ("sale", "new"), drawn by code; null for an empty name.
Picture SaleBadge(const std::string& name);

// Builds the page holder "ContainHeroConstruct" with its canvas and publishes it to Modules.
void BuildCharacterPage();

// What the page shows, for the state dump: whether it is open, the tab, the chosen codes and
// the caption of the buy button.
nlohmann::json CharacterPageState();

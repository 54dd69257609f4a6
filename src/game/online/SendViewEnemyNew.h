#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"

// The live picture of a race: the writer captures its own view ten times a second and hands
// the newest frame, as JPEG, to the room stream of its object's NetworkView; the reader shows
// each frame that arrives for its view in the opponent view panel's image.
class SendViewEnemyNew : public engine::Component {
 public:
  std::shared_ptr<engine::RenderTexture> myRender;  // null: the shared view camera's
  engine::Weak<engine::Image> myImage;
  int widthImage = 60;
  int heighImage = 80;
  bool isWriting = true;
  int maxPing = 500;
  engine::RgbPicture sendImage;
  engine::RgbPicture receiveImage;
  std::vector<std::uint8_t> byteImage;
  bool statusSend = false;
  glm::vec4 rectImage{0.0f};

  // What a tester follows across the game: frames sent and taken in, refused, the last size.
  struct Counts {
    int framesSent = 0;
    int framesReceived = 0;
    int framesDropped = 0;
    int lastFrameBytes = 0;
  };
  static Counts& counts();

  SendViewEnemyNew();
  ~SendViewEnemyNew() override;
  void ReadFields(const engine::FieldReader& fields) override;
  void Update() override;

  // After the room manager has set myImage and isWriting.
  void CallStart();
  // Every 0.1 s on a writer: one frame captured, replacing one not yet sent.
  void UpdateSendImage();
  // One stream item from the other side, for this reader's view.
  void ReceiveStream(std::span<const std::uint8_t> bytes);

  // Hands a stream item to the reader of that view; false when this game has none.
  static bool DeliverStream(int viewId, std::span<const std::uint8_t> bytes);

 private:
  int ViewId() const;
  void SerializeStep();
};

// Registers the component for templates.
void RegisterViewComponents();

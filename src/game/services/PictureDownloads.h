#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Http.h"
#include "engine/Texture.h"

namespace engine {
class Component;
}

// Players' pictures fetched for one owner (the ranking page's rows, the next-rival panel),
// checked every 0.1 s on the owner's timed calls, so they stop with the owner.
class PictureDownloads {
 public:
  // Gets the lower-left corner of the picture, at most kAvatarSize a side; not called when
  // the download failed, brought no picture or the address was "Null".
  using Handler = std::function<void(std::shared_ptr<const engine::Texture> picture)>;

  // Defines the timed operation on the owner; once, from the owner's Awake.
  void Attach(engine::Component& owner);
  void Download(const std::string& url, Handler handler);
  // Forgets the downloads in flight: their owner no longer waits for them.
  void Clear() { pending_.clear(); }
  size_t inFlight() const { return pending_.size(); }

 private:
  struct Pending {
    std::shared_ptr<engine::HttpRequest> request;
    Handler handler;
  };
  void Poll();

  engine::Component* owner_ = nullptr;
  std::vector<Pending> pending_;
};

// Where a game looks for the room service: the setting, the environment and the flag.
#include "app/GameProcess.h"

namespace {

class RoomsAddressTest : public GameProcess {};

TEST_F(RoomsAddressTest, TheFlagWinsOverTheEnvironmentAndABadAddressIsRefused) {
  struct Case {
    const char* env;
    const char* flag;
    const char* used;
  };
  for (const Case& c : {
           Case{"", "", "ws://127.0.0.1:2567/"},  // content/settings.json
           Case{"ws://env.test:2567/", "", "ws://env.test:2567/"},
           Case{"ws://env.test/", "ws://flag.test:9000/rooms/", "ws://flag.test:9000/rooms/"},
           Case{"http://env.test/", "", "ws://127.0.0.1:2567/"},
           Case{"", "ws://flag.test", "ws://127.0.0.1:2567/"},  // no final '/'
           Case{"", "ws://a b/", "ws://127.0.0.1:2567/"},
       }) {
    SCOPED_TRACE(std::string(c.env) + " | " + c.flag);
    const std::string env = std::string("LANG=C TRAMBOLT_ROOMS_ADDRESS='") + c.env + "'";
    const std::string flag = *c.flag ? std::string("--rooms-address '") + c.flag + "'" : "";
    const nlohmann::json state = State(flag, env);
    EXPECT_EQ(state["roomService"]["address"], c.used);
    // The client is there, headless too, and connects only when the game asks.
    EXPECT_EQ(state["roomService"]["connected"], false);
    EXPECT_EQ(state["roomService"]["pingMs"], -1);
  }
}

}  // namespace

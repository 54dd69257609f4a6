#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldReader.h"

// Who a character model is: its code, body shape (item models fit per body), price and the
// index of its description. Parts listed in listObjectHide are hidden while it rides a board
// on the character page.
class HeroCharacter : public engine::Component {
 public:
  std::string idHero = "001";
  std::string codeBody = "N01";
  float costHero = 10000.0f;
  int noteHero = 0;
  std::string iconSale;  // the name of its sale badge; empty: none
  std::vector<std::string> listObjectHide;

  void ReadFields(const engine::FieldReader& fields) override {
    idHero = fields.String("idHero", idHero);
    codeBody = fields.String("codeBody", codeBody);
    costHero = fields.Float("costHero", costHero);
    noteHero = fields.Int("noteHero", noteHero);
    iconSale = fields.String("iconSale", iconSale);
    if (fields.Has("listObjectHide")) listObjectHide = fields.Strings("listObjectHide");
  }
};

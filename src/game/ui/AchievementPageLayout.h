#pragma once

class PageAchievement;

// The ranking page in its holder (Modules::containAchievement): the wallet, the result beside
// the hero's stage, the double-coins offer, the four tabs with their boards and the exits.
PageAchievement* BuildAchievementPage();

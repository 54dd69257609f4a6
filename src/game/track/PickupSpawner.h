#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Puts a pickup of that kind ("balloon", "jetpack", ...), or a striped "board" to crash into, on
// the track ahead of the hero, in its lane, carried by the segment it lands on. Scripted test runs
// use it to meet a pickup on cue. False (and a log line) for an unknown kind or when no run is on
// the track.
bool SpawnPickupAhead(std::string_view kindName, float ahead = 45.0f);
// A challenge letter: the one at that position of the word, instead of the next one needed.
bool SpawnLetterAhead(std::size_t position, float ahead);

// What a spawn may name: every pickup kind, then "board".
std::vector<std::string_view> SpawnKindNames();

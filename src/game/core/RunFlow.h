#pragma once

// The interstitial of the run pacing, counted for the state dump.
namespace run_flow {
int InterstitialsShown();
void ShowInterstitial();
}  // namespace run_flow

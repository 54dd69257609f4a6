#pragma once

// Adverts between runs, until the advert layer exists: counted and logged.
namespace run_flow {
int InterstitialsShown();
void ShowInterstitial();
}  // namespace run_flow

#include "card/card_pick.h"

std::optional<framework::Text> redText;
std::optional<framework::Text> greenText;
std::optional<framework::Text> blueText;
std::optional<framework::Text> currentSignature;

void SampleCardColor() {}
void OnYellowWatchTick() {}
void OnRedWatchTick() {}
void OnBlueWatchTick() {}

void ReleaseSamplerTexts() {
    currentSignature.reset();
    redText.reset();
    greenText.reset();
    blueText.reset();
}

#pragma once
// What the player is told when a pick's W showed no card at a point not proven (card/unseen_card.h).

#include "card/card_sample.h"
#include "framework/player_message.h"

// From the sample that ended the cast's time: the point and where it came from, the client's size and
// what the point read. samePictureOrFailed puts the display mode first.
framework::PlayerMessage UnseenCardMessage(const SampleAnswer& answer, bool samePictureOrFailed);

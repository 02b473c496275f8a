#pragma once
// The card colour sampler: the colour of the card point of the game client, kept as the texts the
// watches compare.
//
// Thread contract: the screen is read on the sampler's own thread (framework/worker_thread.h),
// since a read waits about 20 ms for the compositor on a Windows desktop and the UI thread must go on
// polling the keys every 10 ms. Each tick of 时钟5 on the UI thread asks for one sample, handing the
// settings' card point along (or none); the sampler's thread looks the client up, takes its size and
// the point for it, and reads; the finished sample comes back to the UI thread as a whole, which
// writes the texts below there. So the texts are written and read on the UI thread only and the watches always
// see a complete sample; a sample is published one read after its tick (at most one waits behind a
// slow read: a newer tick's request replaces an older one still waiting).

#include <windows.h>

#include <cstdint>
#include <optional>

#include "card/card_sample.h"
#include "card/game_client_contract.h"
#include "card/pick_rule.h"
#include "framework/text.h"

// Texts of the last sample; unset until the first sample, and an unset text reads as empty.
extern std::optional<framework::Text> redText;
extern std::optional<framework::Text> greenText;
extern std::optional<framework::Text> blueText;
// Red, green and blue of the card point in decimal, joined: written and read on the UI thread only.
extern std::optional<framework::Text> currentSignature;
// The same sample's channels, for comparisons with a tolerance; unset until the first sample.
extern std::optional<CardColour> currentSample;

// One lookup of the client and one look at its size, the point for it, and no read yet (any thread).
SampleAnswer LocateCardPoint(const SampleRequest& request);
// One read of the screen at the point located (any thread); a failed one leaves the answer white.
void ReadCardPointOf(SampleAnswer& answer);
// The point read in a client of that size (0: no client, read on the screen).
std::optional<game_client::ClientPoint> CardPointFor(const SampleRequest& request, HWND client, SIZE size);

// The pixel at (x, y) of the game client's client area (the screen point itself when there is no
// client): one lookup of the client and one read of the screen, so the three channels are of one
// moment. None when the pixel cannot be read (off every screen, the client minimised). Any thread.
std::optional<CardColour> ReadCardPoint(std::int32_t x, std::int32_t y);
// The same read in a client already looked up (0: the screen point).
std::optional<CardColour> ReadClientPoint(HWND client, std::int32_t x, std::int32_t y);

// The tick of 时钟5 (UI thread): asks the sampler's thread to look the game client up and check it
// (card/game_window_check.h) and, while the samples have a reader, for one read of the active
// settings' card point; the UI thread publishes it as the texts above once it is read, while it
// handles messages. On a composited desktop each read makes the game wait on the compositor, so
// while nothing reads the samples the screen is not read, and the last sample is cleared so that a
// reader that comes later never takes a stale colour.
void SampleCardColor();
// Whether the samples have a reader now, asked at every tick (UI thread): the picks hand theirs over
// with their timers (UseWatchTimers). None handed: nothing reads them.
void UseSampleReaders(bool (*anyReader)());
// A reader that has just come (UI thread): a sample at once when none is held, so that its first look
// finds one as fresh as a running sampler's.
void SampleForNewReader();
void BuildCardSignature();
// The signature and the channels as they stand, and the whole of the last answer (UI thread).
CardSample LastSample();
const SampleAnswer& LastSampleAnswer();

// Frees the sampler's texts that are set (UI thread); a sample asked before is not published after.
void ReleaseSamplerTexts();

#include "hosts/sdl/SdlSdkHost.h"

#include <SDL2/SDL.h>

#include "engine/base/Log.h"

namespace desktop {

bool askWithMessageBox(SDL_Window* window, const std::string& title, const std::string& message,
                       const std::string& yes, const std::string& no) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = window;
    data.title = title.c_str();
    data.message = message.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No way to ask (no display server): answer no, which leaves the
        // game where it was, as an unanswered phone dialog would.
        eng::log("desktop: cannot show \"%s\" (%s); answering no", title.c_str(), SDL_GetError());
        return false;
    }
    return pressed == 1;
}

SdlSdkHost::SdlSdkHost(SDL_Window* window) {
    _ask = [window](const std::string& t, const std::string& m, const std::string& y,
                    const std::string& n) { return askWithMessageBox(window, t, m, y, n); };
}

void SdlSdkHost::showSDKPay(int a, int b) {
    if (b == kScoreReportCode) {
        eng::log("desktop: score report %d (no leaderboard in this build)", a);
        return;
    }
    eng::log("desktop: purchase request %d/%d", a, b);
    // Broken into short lines by hand: the X11 message box does not wrap,
    // and one long line ran off the screen with the buttons' meaning in it.
    std::string message =
        "Buy this item pack?\n\n"
        "There is no real payment in this build:\n"
        "nothing is charged, and Confirm simply\n"
        "grants the items.";
    bool yes = _ask("Purchase (no real payment in this build)", message, "Confirm", "Cancel");
    _answers.payAnswer(yes ? 1 : 0, b);
}

void SdlSdkHost::showSDKAd(int code) {
    // The leaderboard and game centre are answered by the game's own dialogs.
    if (_answers.localBoard(code)) return;
    eng::log("desktop: advertisement request %d (none in this build)", code);
}

void SdlSdkHost::showSdkExit(const std::string& title, const std::string& message) {
    bool yes = _ask(title, message, "Yes", "No");
    _answers.exitAnswer(yes ? 1 : 0);
}

size_t SdlSdkHost::deliverAnswers() {
    // Listeners may ask again while we deliver; those answers wait a frame.
    return _answers.deliver();
}

}  // namespace desktop

// An activation token for the end-to-end cases, as a launcher gets one: asks the compositor of
// WAYLAND_DISPLAY for a token through its activation protocol and prints it. Exits 3, saying so,
// when the compositor does not offer the protocol, and 1 when it gives no token.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-activation-v1-client-protocol.h"

namespace {

struct State {
    xdg_activation_v1* activation = nullptr;
    std::string token;
    bool done = false;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* state = static_cast<State*>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        state->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {global, globalRemove};

void tokenDone(void* data, xdg_activation_token_v1*, const char* token) {
    auto* state = static_cast<State*>(data);
    state->token = token;
    state->done = true;
}
const xdg_activation_token_v1_listener kToken = {tokenDone};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "activation_token: no Wayland display\n");
        return 1;
    }
    State state;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &state);
    wl_display_roundtrip(display);
    if (!state.activation) {
        std::fprintf(stderr, "activation_token: the compositor offers no %s\n",
                     xdg_activation_v1_interface.name);
        return 3;
    }
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(state.activation);
    xdg_activation_token_v1_add_listener(token, &kToken, &state);
    xdg_activation_token_v1_set_app_id(token, "hoshikaze");
    xdg_activation_token_v1_commit(token);
    while (!state.done && wl_display_dispatch(display) >= 0) {
    }
    if (!state.done || state.token.empty()) {
        std::fprintf(stderr, "activation_token: the compositor gave no token\n");
        return 1;
    }
    std::printf("%s\n", state.token.c_str());
    std::fflush(stdout);
    xdg_activation_token_v1_destroy(token);
    xdg_activation_v1_destroy(state.activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}

/* fake_pointer: a pointer and keyboard for tests on KWin, through org_kde_kwin_fake_input.
 *
 * One command a line on stdin, each answered "ok" on stdout once KWin has it (after a
 * roundtrip), or "error ..." for a line it does not understand:
 *   m X Y    absolute motion          d / u   left press / release
 *   k CODE   key press and release    D / U   right press / release
 * It stays connected until stdin ends: KWin cancels a window move when the client that
 * holds the button goes away.
 *
 * Build: wayland-scanner client-header|private-code fake-input.xml, then
 *   gcc fake_pointer.c fake-input.c $(pkg-config --cflags --libs wayland-client)
 */
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

enum { BTN_LEFT = 0x110, BTN_RIGHT = 0x111 };

static struct org_kde_kwin_fake_input *fake;

static void global_added(void *data, struct wl_registry *registry, uint32_t name,
                         const char *interface, uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface,
                                version < 4 ? version : 4);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

/* Sends one command; returns 0 when the line is not one. */
static int perform(const char *line) {
    int x, y;
    unsigned code;
    if (sscanf(line, "m %d %d", &x, &y) == 2)
        org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int(x),
                                                        wl_fixed_from_int(y));
    else if (sscanf(line, "k %u", &code) == 1) {
        org_kde_kwin_fake_input_keyboard_key(fake, code, 1);
        org_kde_kwin_fake_input_keyboard_key(fake, code, 0);
    } else if (line[0] == 'd' || line[0] == 'u')
        org_kde_kwin_fake_input_button(fake, BTN_LEFT, line[0] == 'd');
    else if (line[0] == 'D' || line[0] == 'U')
        org_kde_kwin_fake_input_button(fake, BTN_RIGHT, line[0] == 'D');
    else
        return 0;
    return 1;
}

int main(void) {
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_pointer: no Wayland display\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "fake_pointer: KWin offers no org_kde_kwin_fake_input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "tests", "drives the pointer in desktop tests");
    wl_display_roundtrip(display);
    setvbuf(stdout, NULL, _IOLBF, 0);
    printf("ready\n");
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        if (!perform(line)) {
            printf("error %s", line);
            continue;
        }
        if (wl_display_roundtrip(display) < 0)
            return 1;
        printf("ok\n");
    }
    wl_display_disconnect(display);
    return 0;
}

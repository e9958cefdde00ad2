#include <cstdio>

#include "selector/gui.h"
#include "selector/selector.h"

int main() {
  std::unique_ptr<kestrel::Gui> gui = kestrel::MakeGui();
  if (!gui) {
    // Without a window there is no choice to hand back: Kestrel.ini stays as it is.
    std::fputs("Kestrel: cannot open the display\n", stderr);
    return 0;
  }
  return kestrel::SelectorMain(*gui);
}

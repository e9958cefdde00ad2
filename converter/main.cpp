#include "converter/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // A run hands texts as large as the source from pass to pass, freeing and allocating them
  // again and again; reusing that memory spares the system's page faults.
  platform::KeepFreedMemory();
  return tavlen::ConverterMain(argc, argv);
}

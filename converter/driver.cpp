#include "converter/driver.h"

#include "converter/run.h"

namespace tavlen {

int ConverterMain(int, char**) {
  Run run;
  AddMessage(run, "Tavlen V2014-01-12", 0);
  AddMessage(run, "------------------------", 0);
  return 0;
}

}  // namespace tavlen

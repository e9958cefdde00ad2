#include "converter/driver.h"

int main(int argc, char** argv) { return tavlen::ConverterMain(argc, argv); }

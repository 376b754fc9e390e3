// caelvista-elements: comet and asteroid element files imported into one
// orbit file of any length (the orbit entries beyond the settings' 50).
#pragma once

#include <string>
#include <vector>

#include "tool_cli.h"

namespace cv {

struct ElementsRequest {
  std::vector<std::string> inputs;  // FILE...
  std::string outPath;              // --out
  bool append = false;              // --append: keep the entries already in --out
};

void DefineElementsOptions(tool::Cli& cli, ElementsRequest& request);

struct ElementsOutput {
  int status = 0;       // 0 written, 1 nothing written (a file could not be read or written)
  std::string report;   // stdout: one line per input, then one per refused record
  std::string error;    // the failure, one line
};

// Reads every input, imports what it can, and writes the orbit file once,
// atomically, at the end: a failure leaves an existing file as it was.
ElementsOutput RunElements(const ElementsRequest& request);

}  // namespace cv

/*
 * Defines the shipped seam table, whose scratch-file close does nothing, and the live table that
 * starts as a copy of it.
 */
#include "converter/driver/seams.h"

#include "converter/session/status.h"

namespace sg2prs {

namespace {

void CloseTableScratchFileDefault() {}

constexpr DriverSeams kDefaultSeams = {CloseTableScratchFileDefault};

}  // namespace

DriverSeams DefaultSeams() { return kDefaultSeams; }

constinit DriverSeams Seams = kDefaultSeams;

}  // namespace sg2prs

// The sections of an SGML declaration, each read after the one before it.
// Only the document character set and the naming lists edit class words.
#pragma once

#include <cstdint>

#include "converter/prolog/prolog_status.h"

namespace sg2prs {

// Document sections.
PrologStatus ParseCharset(bool ofSyntax);
PrologStatus ParseDescriptionSet(bool ofSyntax);
PrologStatus ParseCapacity();
PrologStatus ParseCapacityList();
PrologStatus ParseScope();
PrologStatus ParseSyntax();
PrologStatus ParseFeatures();
PrologStatus ParseAppinfo();
PrologStatus ParseDeclarationEnd();

// The parts of an explicit concrete syntax, in their order.
PrologStatus ParseShunchar();
PrologStatus ParseFunction();
PrologStatus ParseNaming();
PrologStatus ParseDelim();
PrologStatus ParseNames();
PrologStatus ParseQuantity();
// The switches of a public concrete syntax.
PrologStatus ParseSwitches();

// Table lookups: the index, or -1.
int FindCapacity(const char* name);
int FindQuantity(const char* name);
int FindReservedName(const char* name);
// The class bit of a function class, 0 for none.
std::uint16_t FindFunctionClass(const char* name);

}  // namespace sg2prs

/* c_host DOC LGC MAP OUT DTD CATALOG EVT
 * A host written in C, against the installed headers and libraries alone.
 * It converts DOC into OUT through the converter library, then takes the
 * steps of dtd2evt: the environment's context goes to the entity manager and
 * to the DTD parser, loaded by its path, and the host answers every request
 * of the parser with the entity manager's streams (DTD as the main input,
 * external entities through CATALOG, the binary event file EVT as the
 * output) until the parse is done. Prints the status and every message;
 * exit 0 when the conversion succeeded and the parse ended without a
 * message. */
#include <dlfcn.h>
#include <sg2prs7/export.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vx/EventCodes.h>
#include <vx/EventRecord.h>
#include <vx/vxeman.h>
#include <vx/vxparser.h>
#include <vx/vxtsenv.h>

/* Enough for any DTD the test gives; a run that passes it is a failure. */
enum { kStepLimit = 100000, kMaxInputs = 8 };

typedef struct Parser {
  vxOpenFunction open;
  vxParseFunction parse;
  vxCloseFunction close;
} Parser;

typedef struct Run {
  vxEventRecord* record;
  const char* dtd;
  const char* evt;
  const char* entityOptions; /* "-I CATALOG" */
  char16_t dtdName[256];     /* the main input's name for the parser's messages */
  int failures;
} Run;

/* dlsym's result as a function pointer: copied, since C converts no object
 * pointer to a function pointer. */
static int Take(void* library, const char* name, void* function, size_t size) {
  void* symbol = dlsym(library, name);
  if (symbol == NULL) return 0;
  memcpy(function, &symbol, size);
  return 1;
}

static void PrintUnits(const char16_t* text) {
  for (; text != NULL && *text != 0; ++text) putchar((char)*text);
}

static void Fail(Run* run, const char* what) {
  printf("host: %s\n", what);
  ++run->failures;
}

static void Opened(Run* run, uintptr_t kind, void* stream, const char16_t* name) {
  vxEventRecord* record = run->record;
  if (stream == NULL) {
    Fail(run, kind == vxStreamKindInput ? "an input did not open" : "the output did not open");
    record->Code = vxEventNoEvent;
    return;
  }
  record->Code = vxEventStreamOpened;
  record->Tag = 0;
  record->ArgCount = 3;
  record->Args[0] = kind;
  record->Args[1] = (uintptr_t)stream;
  record->Args[2] = (uintptr_t)name;
}

/* Answers the code that vxParse returned, as the protocol asks. */
static void Answer(Run* run, uint16_t code) {
  vxEventRecord* record = run->record;
  switch (code) {
    case vxEventOpenMainInput: Opened(run, vxStreamKindInput, vxCreateStdIn("", run->dtd), run->dtdName); return;
    case vxEventOpenMainOutput: Opened(run, vxStreamKindOutput, vxCreateStdOut("-B", run->evt), NULL); return;
    case vxEventOpenEntity: {
      const char16_t* name = (const char16_t*)record->Args[2];
      vxInputStream* stream =
          vxCreateInput(0, run->entityOptions, (const char16_t*)record->Args[3], (const char16_t*)record->Args[4]);
      Opened(run, vxStreamKindInput, stream, name);
      return;
    }
    case vxEventReadText:
      if (vxRead((vxInputStream*)record->Args[0], record) == 0) {
        Fail(run, "an input could not be read");
        record->Code = vxEventNoEvent;
      }
      return;
    case vxEventCloseInput:
      vxCloseInput((vxInputStream*)record->Args[0]);
      record->Code = vxEventNoEvent;
      return;
    case vxEventCloseOutput: {
      /* The event file's last record, then the file is closed. */
      vxEventRecord end;
      memset(&end, 0, sizeof end);
      end.Code = vxEventEndOfData;
      if (vxWrite((vxOutputStream*)record->Args[0], &end) == 0) Fail(run, "the event file could not be ended");
      vxCloseOutput((vxOutputStream*)record->Args[0]);
      record->Code = vxEventNoEvent;
      return;
    }
    case vxEventFatalErrorMessage:
    case vxEventErrorMessage:
    case vxEventWarningMessage:
      printf("message: ");
      PrintUnits((const char16_t*)record->Args[0]);
      printf("\n");
      ++run->failures;
      record->Code = vxEventNoEvent;
      return;
    default: break;
  }
  /* A DTD event, for the output that its Tag names. */
  if (record->Tag != 0) {
    if (vxWrite((vxOutputStream*)record->Tag, record) == 0) Fail(run, "an event was not written");
  } else {
    record->Code = vxEventNoEvent;
  }
}

static int ParseDtd(Run* run, const Parser* parser, void* context) {
  void* instance = parser->open(context);
  if (instance == NULL) {
    Fail(run, "the parser made no instance");
    return 0;
  }
  run->record = (vxEventRecord*)instance;
  run->record->Code = vxEventStartParse;
  run->record->Tag = 0;
  run->record->ArgCount = 0;
  int done = 0;
  for (long step = 0; step < kStepLimit && !done; ++step) {
    const uint16_t code = parser->parse(instance);
    if (code == vxEventParseDone) {
      done = 1;
    } else {
      Answer(run, code);
    }
  }
  parser->close(instance);
  if (!done) Fail(run, "the parse did not end");
  return done;
}

int main(int argc, char** argv) {
  if (argc != 8) {
    fprintf(stderr, "usage: c_host DOC LGC MAP OUT DTD CATALOG EVT\n");
    return 2;
  }
  const int status = SGMLToPressling(argv[1], argv[2], argv[3], argv[4]);
  printf("converted: status %d\n", status);

  Run run;
  memset(&run, 0, sizeof run);
  run.dtd = argv[5];
  run.evt = argv[7];
  char options[4096];
  snprintf(options, sizeof options, "-I %s", argv[6]);
  run.entityOptions = options;
  for (size_t i = 0; i + 1 < sizeof run.dtdName / sizeof run.dtdName[0] && argv[5][i] != 0; ++i)
    run.dtdName[i] = (unsigned char)argv[5][i];

  void* context = vxEnvGetGlobalContext();
  vxSetEManEnv(context);
  Parser parser;
  void* library = dlopen(PARSER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  int parsed = 0;
  if (library != NULL && Take(library, "vxOpen", &parser.open, sizeof parser.open) &&
      Take(library, "vxParse", &parser.parse, sizeof parser.parse) &&
      Take(library, "vxClose", &parser.close, sizeof parser.close)) {
    parsed = ParseDtd(&run, &parser, context);
  } else {
    Fail(&run, "the parser library did not load");
  }
  if (library != NULL) dlclose(library);
  vxSetEManEnv(NULL);
  if (parsed && run.failures == 0) printf("parsed: %s into %s\n", run.dtd, run.evt);
  return status == sg2prsOk && parsed && run.failures == 0 ? 0 : 1;
}

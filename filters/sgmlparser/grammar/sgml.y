/* The grammar of the SGML declaration, the prolog, the markup declarations of a
 * DTD and the start of a document instance: the one source of the parser's
 * tables. make_tables.py runs bison over this file for the LALR(1) automaton
 * and writes GrammarTables.h/.cpp; bison's own parser is never compiled.
 *
 * Each rule's semantic work is a named 16-bit action code, written as
 * { A(Name) }; the names and codes stand in the block below.
 *
 * Rules stand in rule-number order, and the number follows each alternative:
 * the action codes, the scanner-mode rules and the tests refer to rules by
 * these numbers, and make_tables.py checks that bison numbers them the same.
 * Where a rule has to act between two symbols, that is an empty "mark"
 * nonterminal of its own (SgmlDeclMark, PeRefMark, ...), never a mid-rule
 * action, which would renumber the rules.
 *
 * Token codes are fixed: the scanner and the state tables use them.
 */


%{
/* The actions, by name and code. A rule names its action as { A(Name) }: a
 * reduction appends the code to the engine's pending list, and the parse step
 * runs it later. make_tables.py writes the codes into the tables and the names
 * into GrammarActions.h, which the actions' code uses. The group of a code is
 * bits 8 to 14; the value-list groups 5 to 7 take an operand in the low byte.
 * The actions marked "queued" belong to no rule: the parse step and the
 * actions themselves queue them. Bison copies this block into a parser that
 * is never compiled. */
#define A(action)

enum ActionGroup {
    General = 0,        /* tokens, runs, the value list, comments, deferred events, requests */
    EmptyNode = 5,      /* value list: a node without text, of the type in the low byte */
    RunNode = 6,        /* value list: the top run (popped) as a node, of the type in the low
                         * byte */
    GroupNodes = 7,     /* value list: the last nodes, as many as the low byte, under one node */
    Entity = 8,         /* entity declarations, references and character references */
    Element = 9,        /* element declarations and content models */
    Attlist = 10,       /* attribute definition lists and data attributes */
    Shortref = 11,      /* short reference mapping and use */
    MarkedSection = 12, /* marked-section status */
};

enum Action {
    /* Tokens, runs, the value list, comments, deferred events, requests. */
    TakePendingAction = 0x001,               /* queued: runs the next code of the reductions,
                                              * then itself again; at their end stores the
                                              * token's text as a run */
    KeepName = 0x002,                        /* a name or name token: its run stays for the rule
                                              * that takes it */
    KeepEntityName = 0x003,                  /* an entity name: its run stays for the rule that
                                              * takes it */
    EmitDoctypeName = 0x004,                 /* DoctypeName from the top run */
    EmitDoctypeEnd = 0x005,                  /* DoctypeEnd */
    StartNotationDecl = 0x006,               /* the notation's name into the value list;
                                              * NotationDeclStart */
    EndNotationDecl = 0x007,                 /* queues the identifiers' events, StoreNotation and
                                              * NotationDeclEnd */
    StoreNotation = 0x008,                   /* queued: defines the notation and drops its nodes */
    EmitProcessingInstruction = 0x009,       /* ProcessingInstruction from the top run */
    EmitEntityProcessingInstruction = 0x00A, /* EntityProcessingInstruction from the top run */
    EmitCommentDeclStart = 0x00B,            /* CommentDeclStart */
    EmitCommentDeclEnd = 0x00C,              /* CommentDeclEnd */
    EmitCommentStart = 0x00D,                /* CommentStart */
    EmitCommentEnd = 0x00E,                  /* CommentEnd */
    EmitCommentText = 0x00F,                 /* CommentText from the top run */
    EmitTitleText = 0x010,                   /* TitleText from the top run */
    EmitCommentDeclTitleText = 0x011,        /* CommentDeclTitleText from the top run */
    EmitQueuedEvent = 0x012,                 /* queued: the event code of the argument, without
                                              * arguments */
    EmitQueuedValue = 0x013,                 /* queued: the event code of the argument, with the
                                              * value queued below it */
    EmitQueuedString = 0x014,                /* queued: the event code of the argument, with the
                                              * string queued below it */
    RequestMainInput = 0x015,                /* queued: OpenMainInput */
    RequestMainOutput = 0x016,               /* queued: OpenMainOutput */
    EndOfRun = 0x017,                        /* queued: closes the sources, then the output, then
                                              * ParseDone */
    PopRun = 0x018,                          /* drops the top run */
    PopTwoRuns = 0x019,                      /* drops the top two runs */
    PushEmptyRun = 0x01A,                    /* an empty run at the end of the items */
    JoinRuns = 0x01B,                        /* the top run joins the adjacent run below it */
    NormalizeMinimumLiteral = 0x01C,         /* a minimum literal's spaces and invalid characters */
    StartList = 0x01D,                       /* the top run becomes a list of one element */
    AppendToList = 0x01E,                    /* the top run joins the list below as one more
                                              * element */
    AttachLastValue = 0x01F,                 /* the last node of the value list becomes a child
                                              * of the one before */
    RemoveLastValue = 0x020,                 /* drops the last node of the value list */
    ClearValues = 0x021,                     /* empties the value list; no rule names it */
    ReportQueuedError = 0x040,               /* queued: the message of the argument as an error,
                                              * after the event just emitted */

    /* Value list: a node without text, of the type in the low byte. */
    AddEmptyNode = 0x500,          /* type 0: an absent identifier, specification or value */
    AddExternalEntityNode = 0x504, /* type 4: an external entity without a data type */
    AddCdataEntityNode = 0x505,    /* type 5: CDATA */
    AddSdataEntityNode = 0x506,    /* type 6: SDATA */
    AddNdataEntityNode = 0x507,    /* type 7: NDATA */
    AddSubdocEntityNode = 0x508,   /* type 8: SUBDOC */

    /* Value list: the top run (popped) as a node, of the type in the low byte. */
    AddRunNode = 0x600,       /* type 0: a name, identifier, literal or value */
    AddCdataTextNode = 0x601, /* type 1: a CDATA entity text (a data attribute value without its
                               * name takes it too, unread) */
    AddSdataTextNode = 0x602, /* type 2: an SDATA entity text */
    AddPiTextNode = 0x603,    /* type 3: a PI entity text */

    /* Value list: the last nodes, as many as the low byte, under one node. */
    GroupTwoNodes = 0x702, /* an external identifier, an entity's external part, a named
                            * specification */

    /* Entity declarations, references and character references. */
    StartGeneralEntityDecl = 0x801,   /* the name into the value list; GeneralEntityDeclStart */
    StartDefaultEntityDecl = 0x802,   /* a #DEFAULT node; DefaultEntityDeclStart */
    StartParameterEntityDecl = 0x803, /* the name into the value list; ParameterEntityDeclStart */
    AddStarttagText = 0x804,          /* STAGO text TAGC into the value list */
    AddEndtagText = 0x805,            /* ETAGO text TAGC into the value list */
    AddMsText = 0x806,                /* MDO DSO text MSC MDC into the value list */
    AddMdText = 0x807,                /* MDO text MDC into the value list */
    EndEntityDecl = 0x808,            /* queues the entity's events, StoreEntity and
                                       * EntityDeclEnd, and its data attributes' check */
    StoreEntity = 0x809,              /* queued: defines the entity and drops its nodes */
    EmitEntityDeclEvents = 0x80A,     /* queued: the text, or the identifiers, type, notation and
                                       * data attributes */
    EmitDataAttributeSpecs = 0x80B,   /* queued: one data attribute specification per step */
    EmitDataAttributeValues = 0x80C,  /* queued: one value of a data attribute per step */
    DoctypeExternalId = 0x80D,        /* the first document type's external identifier is kept as
                                       * the external subset */
    OpenExternalSubset = 0x80E,       /* after the internal subset: queues the external subset's
                                       * opening; ExternalSubsetStart */
    ReferenceParameterEntity = 0x80F, /* ParameterEntityRef, and the entity's text as a new
                                       * source */
    EndEntityText = 0x810,            /* the end of an entity's text: ExternalSubsetEnd or
                                       * ParameterEntityRefEnd */
    OpenExternalEntity = 0x811,       /* queued: OpenEntity for the declaration queued below it */
    PushRecordEnd = 0x812,            /* a run of the record end character */
    PushRecordStart = 0x813,          /* a run of the record start character */
    PushSpace = 0x814,                /* a run of the space character */
    ReplaceFunctionName = 0x815,      /* a function name's run becomes its character */
    ReplaceCharacterNumber = 0x816,   /* a character number's run becomes its character */
    KeepEntityReference = 0x817,      /* the reference as written, in place of its name */
    JoinCharacterReference = 0x818,   /* a character reference's character joins the value, a
                                       * reference still where it would read as one */

    /* Element declarations and content models. */
    StartElementDecl = 0x901,  /* ElementDeclStart */
    EndElementDecl = 0x902,    /* one ElementTypeName per step, then ElementDeclEnd */
    EmitContentCdata = 0x903,  /* ContentCdata */
    EmitContentRcdata = 0x904, /* ContentRcdata */
    EmitContentEmpty = 0x905,  /* ContentEmpty */
    EmitContentAny = 0x906,    /* ContentAny */
    EmitOrGroup = 0x907,       /* OrGroup with the member count */
    EmitAndGroup = 0x908,      /* AndGroup with the member count */
    EmitSeqGroup = 0x909,      /* SeqGroup with the member count */
    StartMemberCount = 0x90A,  /* a run holding a count of two members */
    CountMember = 0x90B,       /* one more member */
    EmitContentPcdata = 0x90C, /* ContentPcdata */
    EmitModelName = 0x90D,     /* ModelName from the top run */
    EmitOccurOpt = 0x90E,      /* OccurOpt */
    EmitOccurPlus = 0x90F,     /* OccurPlus */
    EmitOccurStar = 0x910,     /* OccurStar */
    EmitDataTagGroup = 0x911,  /* drops the group's element name; ContentPcdata */
    EmitExclusions = 0x912,    /* one ExclusionName per step, then ExclusionGroup */
    EmitInclusions = 0x913,    /* one InclusionName per step, then InclusionGroup */
    PushOmissible = 0x914,     /* a minimization flag O */
    PushRequired = 0x915,      /* a minimization flag MINUS */
    EmitMinimization = 0x916,  /* Minimization from the two flags */

    /* Attribute definition lists and data attributes. */
    StartNotationAttlist = 0xA01,         /* the names are notations; AttlistDeclStart */
    StartElementAttlist = 0xA02,          /* the names are element types; AttlistDeclStart */
    EndAttlist = 0xA03,                   /* builds the attribute list, then as EmitAttlistNames */
    EmitAttlistNames = 0xA04,             /* queued: one associated name per step, then
                                           * AttlistDeclEnd */
    StartAttributeDef = 0xA05,            /* the name into the value list; AttributeDefStart */
    EndAttributeDef = 0xA06,              /* groups the definition; AttributeDefEnd */
    DeclaredCdata = 0xA07,                /* kind 1 */
    DeclaredName = 0xA08,                 /* kind 2 */
    DeclaredNames = 0xA09,                /* kind 3 */
    DeclaredNumber = 0xA0A,               /* kind 4 */
    DeclaredNumbers = 0xA0B,              /* kind 5 */
    DeclaredNmtoken = 0xA0C,              /* kind 6 */
    DeclaredNmtokens = 0xA0D,             /* kind 7 */
    DeclaredNutoken = 0xA0E,              /* kind 8 */
    DeclaredNutokens = 0xA0F,             /* kind 9 */
    DeclaredEntity = 0xA10,               /* kind 10 */
    DeclaredEntities = 0xA11,             /* kind 11 */
    DeclaredId = 0xA12,                   /* kind 12 */
    DeclaredIdref = 0xA13,                /* kind 13 */
    DeclaredIdrefs = 0xA14,               /* kind 14 */
    EmitNotationGroup = 0xA15,            /* one NotationGroupName per step, then NotationGroup
                                           * (kind 15) */
    EmitNameTokenGroup = 0xA16,           /* one NameTokenGroupToken per step, then
                                           * NameTokenGroup (kind 16) */
    DefaultRequired = 0xA17,              /* default kind 2 */
    DefaultCurrent = 0xA18,               /* default kind 3 */
    DefaultConref = 0xA19,                /* default kind 4 */
    DefaultImplied = 0xA1A,               /* default kind 5 */
    CheckDefaultValue = 0xA1B,            /* normalizes and checks a default value, then as
                                           * EmitDefaultValueTokens */
    MarkDefaultFixed = 0xA1C,             /* the default is #FIXED; DefaultFixed */
    EmitDefaultValueTokens = 0xA1D,       /* queued: one DefaultValueToken per step, then
                                           * DefaultValueCount */
    CheckDataAttribute = 0xA1E,           /* queued: one data attribute specification against the
                                           * notation's list */
    CheckDuplicateDataAttributes = 0xA1F, /* queued: after the last specification: two of one
                                           * attribute */

    /* Short reference mapping and use. */
    StartShortrefDecl = 0xB01,   /* ShortrefMapName; a mapping counter */
    EndShortrefDecl = 0xB02,     /* ShortrefMappingCount, then ShortrefDeclEnd */
    EmitShortrefMapping = 0xB03, /* ShortrefMapping from the delimiter and the entity name */
    EmitUsemapMapOnly = 0xB04,   /* UsemapMapOnly from the top run */
    StartUsemapDecl = 0xB05,     /* UsemapMapName from the top run */
    EndUsemapDecl = 0xB06,       /* one UsemapElementName per step, then UsemapDeclEnd */

    /* Marked-section status. */
    StartStatus = 0xC01,  /* an empty run whose length keeps the strongest keyword */
    StatusCdata = 0xC02,  /* CDATA */
    StatusIgnore = 0xC03, /* IGNORE */
    StatusRcdata = 0xC04, /* RCDATA */
    EndStatus = 0xC05,    /* forces the token that opens the section's content */
};
%}

/* Token classes and scanner results. */
%token RefEnd 258 Name 259 NameTokenText 260 Digits 261 Text 262 Separator 263 IgnoredChars 264
%token InstanceChar 265 InstanceEnd 266 Data 267 InstanceMarkup 268 EndOfSource 269

/* Forced by the actions: marked-section status, then the start of an entity's text. */
%token IgnoreStart 270 CdataSectionStart 271 RcdataSectionStart 272 TextEntityStart 273
%token SubsetEntityStart 274 PiEntityStart 275 CdataEntityStart 276 SdataEntityStart 277

/* COM followed by the word TITLE. */
%token TitleComment 279

/* Delimiters, by role name. */
%token AND 280 COM 281 CRO 282 DSC 283 DSO 284 DTGC 285 DTGO 286 ERO 287 ETAGO 288 GRPC 289
%token GRPO 290 LIT 291 LITA 292 MDC 293 MDO 294 MINUS 295 MSC 296 NET 297 OPT 298 OR 299
%token PERO 300 PIC 301 PIO 302 PLUS 303 REFC 304 REP 305 RNI 306 SEQ 307 STAGO 308 TAGC 309
%token VI 310

/* MDO followed by a declaration name. */
%token MdoAttlist 312 MdoDoctype 313 MdoElement 314 MdoEntity 315 MdoLink 316 MdoLinktype 317
%token MdoNotation 318 MdoShortref 319 MdoSgml 320 MdoUselink 321 MdoUsemap 322

/* Reserved names of the concrete syntax. */
%token ANY 325 ATTLIST 326 CDATA 327 CONREF 328 CURRENT 329 DEFAULT 330 DOCTYPE 331 ELEMENT 332
%token EMPTY 333 ENDTAG 334 ENTITIES 335 ENTITY 336 FIXED 337 ID 338 IDLINK 339 IDREF 340
%token IDREFS 341 IGNORE 342 IMPLIED 343 INCLUDE 344 INITIAL 345 LINK 346 LINKTYPE 347 MD 348
%token MS 349 NAME 350 NAMES 351 NDATA 352 NMTOKEN 353 NMTOKENS 354 NOTATION 355 NUMBER 356
%token NUMBERS 357 NUTOKEN 358 NUTOKENS 359 O 360 PCDATA 361 PI 362 POSTLINK 363 PUBLIC 364
%token RCDATA 365 RE 366 REQUIRED 367 RESTORE 368 RS 369 SDATA 370 SHORTREF 371 SIMPLE 372
%token SPACE 373 STARTTAG 374 SUBDOC 375 SYSTEM 376 TEMP 377 USELINK 378 USEMAP 379

/* Keywords of the SGML declaration. */
%token APPINFO 381 BASESET 382 CAPACITY 383 CHARSET 384 CONCUR 385 CONTROLS 386 DATATAG 387
%token DELIM 388 DESCSET 389 DOCUMENT 390 EXPLICIT 391 FEATURES 392 FORMAL 393 FUNCHAR 394
%token FUNCTION 395 GENERAL 396 IMPLICIT 397 INSTANCE 398 LCNMCHAR 399 LCNMSTRT 400 MINIMIZE 401
%token MSICHAR 402 MSOCHAR 403 MSSCHAR 404 NAMECASE 405 NAMING 406 NO 407 NONE 408 OMITTAG 409
%token OTHER 410 QUANTITY 411 RANK 412 SCOPE 413 SEPCHAR 414 SGML 415 SGMLREF 416 SHORTTAG 417
%token SHUNCHAR 418 SWITCHES 419 SYNTAX 420 UCNMCHAR 421 UCNMSTRT 422 UNUSED 423 YES 424

%start SgmlEntity

%%

SgmlEntity
    : OtherProlog SgmlDeclaration PrologDecls InstanceOpt EndOfSource  /* 1 */
    | OtherProlog DtdDeclaration DsSeq DtdDeclarations EndOfSource  /* 2 */
    ;

DtdDeclaration
    : EntityDeclaration  /* 3 */
    | ElementDeclaration  /* 4 */
    | AttlistDeclaration  /* 5 */
    | NotationDeclaration  /* 6 */
    | ShortrefDeclaration  /* 7 */
    | UsemapDeclaration  /* 8 */
    | MarkedSectionBoundary  /* 9 */
    | IgnoreStart IgnoredText MSC MDC  /* 10 */
    ;

SSeq
    : %empty  /* 11 */
    | SSeq Separator  /* 12 */
    ;

SgmlDeclaration
    : %empty  /* 13 */
    ;

SgmlDeclMark
    : %empty { A(PopRun) }  /* 14 */
    ;

SgmlDeclaration
    : MdoSgml PsPlus MinimumLiteral SgmlDeclMark PsPlus DocumentCharset CapacitySet
        ConcreteSyntaxScope PsPlus ConcreteSyntaxPart FeatureUse ApplicationInfo PsStar
        MDC OtherProlog  /* 15 */
    ;

PsPlus
    : Ps  /* 16 */
    | PsPlus Ps  /* 17 */
    ;

PsStar
    : %empty  /* 18 */
    | PsStar Ps  /* 19 */
    ;

Ps
    : Separator  /* 20 */
    | EntityEnd  /* 21 */
    | ParameterEntityReference  /* 22 */
    | Comment  /* 23 */
    | TextEntityStart  /* 24 */
    | TitleComment LiteralText COM { A(EmitTitleText) }  /* 25 */
    ;

PeRefMark
    : %empty { A(ReferenceParameterEntity) }  /* 26 */
    ;

ParameterEntityReference
    : PERO NameGroupOpt EntityNameRef PeRefMark ReferenceClose  /* 27 */
    ;

ReferenceClose
    : REFC  /* 28 */
    | RefEnd  /* 29 */
    ;

EntityEnd
    : EndOfSource { A(EndEntityText) }  /* 30 */
    ;

NameGroupOpt
    : %empty { A(PushEmptyRun) }  /* 31 */
    | NameGroup  /* 32 */
    ;

NameGroup
    : GRPO TsStar NameGroupMembers TsStar GRPC  /* 33 */
    ;

TsStar
    : %empty  /* 34 */
    | TsStar Ts  /* 35 */
    ;

Ts
    : Separator  /* 36 */
    | EntityEnd  /* 37 */
    | ParameterEntityReference  /* 38 */
    | TextEntityStart  /* 39 */
    ;

NameGroupMembers
    : NameValue { A(StartList) }  /* 40 */
    | NameGroupMembers TsStar Connector TsStar NameValue { A(AppendToList) }  /* 41 */
    ;

Connector
    : AND  /* 42 */
    | OR  /* 43 */
    | SEQ  /* 44 */
    ;

Comment
    : COM CommentBody COM { A(EmitCommentEnd) }  /* 45 */
    ;

CommentBody
    : %empty { A(EmitCommentStart) }  /* 46 */
    | CommentBody Text { A(EmitCommentText) }  /* 47 */
    ;

LiteralText
    : %empty { A(PushEmptyRun) }  /* 48 */
    | LiteralText Text { A(JoinRuns) }  /* 49 */
    ;

MinimumLiteral
    : LIT LiteralText LIT { A(NormalizeMinimumLiteral) }  /* 50 */
    | LITA LiteralText LITA { A(NormalizeMinimumLiteral) }  /* 51 */
    ;

DocumentCharset
    : CHARSET PsPlus CharacterSetDescription  /* 52 */
    ;

CharacterSetDescription
    : BaseSet PsPlus DescribedSet PsPlus  /* 53 */
    | CharacterSetDescription BaseSet PsPlus DescribedSet PsPlus  /* 54 */
    ;

BaseSet
    : BASESET PsPlus MinimumLiteral { A(PopRun) }  /* 55 */
    ;

DescribedSet
    : DESCSET PsPlus CharacterDescription  /* 56 */
    | DescribedSet PsPlus CharacterDescription  /* 57 */
    ;

CharacterDescription
    : Digits PsPlus Digits PsPlus DescribedCharacter { A(PopTwoRuns) }  /* 58 */
    ;

DescribedCharacter
    : Digits { A(PopRun) }  /* 59 */
    | MinimumLiteral { A(PopRun) }  /* 60 */
    | UNUSED  /* 61 */
    ;

CapacitySet
    : CAPACITY PsPlus CapacityChoice  /* 62 */
    ;

CapacityChoice
    : PublicCapacitySet  /* 63 */
    | SgmlRefPairs  /* 64 */
    ;

PublicCapacitySet
    : PUBLIC PsPlus MinimumLiteral PsPlus { A(PopRun) }  /* 65 */
    ;

SgmlRefPairs
    : SGMLREF PsPlus  /* 66 */
    | SgmlRefPairs NameValue PsPlus Digits PsPlus { A(PopTwoRuns) }  /* 67 */
    ;

ConcreteSyntaxScope
    : SCOPE PsPlus ScopeKeyword  /* 68 */
    ;

ScopeKeyword
    : DOCUMENT  /* 69 */
    | INSTANCE  /* 70 */
    ;

ConcreteSyntaxPart
    : SYNTAX PsPlus SyntaxChoice  /* 71 */
    ;

SyntaxChoice
    : PublicSyntax SwitchesOpt  /* 72 */
    | ShunnedCharacters CharacterSetDescription FunctionCharacters PsPlus NamingRules
        PsPlus DelimiterSet ReservedNameUse QuantitySet  /* 73 */
    ;

PublicSyntax
    : PUBLIC PsPlus MinimumLiteral PsPlus { A(PopRun) }  /* 74 */
    ;

SwitchesOpt
    : %empty  /* 75 */
    | Switches  /* 76 */
    ;

Switches
    : SWITCHES PsPlus Digits PsPlus Digits PsPlus { A(PopTwoRuns) }  /* 77 */
    | Switches Digits PsPlus Digits PsPlus { A(PopTwoRuns) }  /* 78 */
    ;

ShunnedCharacters
    : SHUNCHAR PsPlus ShunnedChoice  /* 79 */
    ;

ShunnedChoice
    : NONE PsPlus  /* 80 */
    | ShunnedNumbers  /* 81 */
    ;

ShunnedNumbers
    : CONTROLS PsPlus  /* 82 */
    | Digits PsPlus { A(PopRun) }  /* 83 */
    | ShunnedNumbers Digits PsPlus { A(PopRun) }  /* 84 */
    ;

FunctionMarkRs
    : %empty { A(PopRun) }  /* 85 */
    ;

FunctionMarkSpace
    : %empty { A(PopRun) }  /* 86 */
    ;

FunctionCharacters
    : FUNCTION PsPlus RE PsPlus Digits PsPlus FunctionMarkRs RS PsPlus Digits PsPlus
        FunctionMarkSpace SPACE PsPlus Digits { A(PopRun) }  /* 87 */
    | FunctionCharacters PsPlus NameValue PsPlus FunctionClass PsPlus Digits
        { A(PopTwoRuns) }  /* 88 */
    ;

FunctionClass
    : FUNCHAR  /* 89 */
    | MSICHAR  /* 90 */
    | MSOCHAR  /* 91 */
    | MSSCHAR  /* 92 */
    | SEPCHAR  /* 93 */
    ;

NamingRules
    : NAMING PsPlus LCNMSTRT ParameterLiterals PsPlus UCNMSTRT ParameterLiterals PsPlus
        LCNMCHAR ParameterLiterals PsPlus UCNMCHAR ParameterLiterals PsPlus NAMECASE
        PsPlus GENERAL PsPlus YesNo PsPlus ENTITY PsPlus YesNo  /* 94 */
    ;

ParameterLiterals
    : PsPlus ParameterLiteral { A(PopRun) }  /* 95 */
    | ParameterLiterals PsPlus ParameterLiteral { A(PopRun) }  /* 96 */
    ;

ParameterLiteral
    : LIT ParameterLiteralText LIT  /* 97 */
    | LITA ParameterLiteralText LITA  /* 98 */
    ;

ParameterLiteralText
    : %empty { A(PushEmptyRun) }  /* 99 */
    | ParameterLiteralText Text { A(JoinRuns) }  /* 100 */
    | ParameterLiteralText CharacterReference { A(JoinRuns) }  /* 101 */
    | ParameterLiteralText ParameterEntityReference  /* 102 */
    | ParameterLiteralText EntityTextInLiteral { A(JoinRuns) }  /* 103 */
    ;

EntityTextInLiteral
    : TextEntityStart LiteralText EntityEnd  /* 104 */
    ;

CharacterReference
    : CRO FunctionName ReferenceClose  /* 105 */
    | CRO Digits ReferenceClose { A(ReplaceCharacterNumber) }  /* 106 */
    ;

FunctionName
    : RE { A(PushRecordEnd) }  /* 107 */
    | RS { A(PushRecordStart) }  /* 108 */
    | SPACE { A(PushSpace) }  /* 109 */
    | NameValue { A(ReplaceFunctionName) }  /* 110 */
    ;

YesNo
    : YES  /* 111 */
    | NO  /* 112 */
    ;

DelimiterSet
    : DELIM PsPlus GeneralDelimiters ShortrefDelimiters  /* 113 */
    ;

GeneralDelimiters
    : GENERAL PsPlus NameLiteralPairs  /* 114 */
    ;

NameLiteralPairs
    : SGMLREF PsPlus  /* 115 */
    | NameLiteralPairs NameValue PsPlus ParameterLiteral PsPlus { A(PopTwoRuns) }  /* 116 */
    ;

ShortrefDelimiters
    : SHORTREF PsPlus ShortrefLiterals  /* 117 */
    ;

ShortrefLiterals
    : SGMLREF PsPlus  /* 118 */
    | NONE PsPlus  /* 119 */
    | ShortrefLiterals ParameterLiteral PsPlus { A(PopRun) }  /* 120 */
    ;

ReservedNameUse
    : NAMES PsPlus NameLiteralPairs  /* 121 */
    ;

QuantitySet
    : QUANTITY PsPlus SgmlRefPairs  /* 122 */
    ;

FeatureUse
    : FEATURES PsPlus MINIMIZE PsPlus DATATAG PsPlus YesNo PsPlus OMITTAG PsPlus YesNo
        PsPlus RANK PsPlus YesNo PsPlus SHORTTAG PsPlus YesNo PsPlus LINK PsPlus SIMPLE
        PsPlus YesNumberOrNo PsPlus IMPLICIT PsPlus YesNo PsPlus EXPLICIT PsPlus
        YesNumberOrNo PsPlus OTHER PsPlus CONCUR PsPlus YesNumberOrNo PsPlus SUBDOC
        PsPlus YesNumberOrNo PsPlus FORMAL PsPlus YesNo PsPlus  /* 123 */
    ;

YesNumberOrNo
    : YES PsPlus Digits { A(PopRun) }  /* 124 */
    | NO  /* 125 */
    ;

ApplicationInfo
    : APPINFO PsPlus NONE  /* 126 */
    | APPINFO PsPlus MinimumLiteral { A(PopRun) }  /* 127 */
    ;

PrologDecls
    : DocumentTypeDeclaration OtherProlog MoreDocumentTypes LinkTypeDeclarations  /* 128 */
    ;

MoreDocumentTypes
    : %empty  /* 129 */
    | MoreDocumentTypes DocumentTypeDeclaration OtherProlog  /* 130 */
    ;

LinkTypeDeclarations
    : %empty  /* 131 */
    | LinkTypeDeclarations LinkTypeDeclaration OtherProlog  /* 132 */
    ;

OtherProlog
    : %empty  /* 133 */
    | OtherProlog OtherPrologItem  /* 134 */
    ;

OtherPrologItem
    : CommentDeclaration  /* 135 */
    | ProcessingInstructionItem  /* 136 */
    | Separator  /* 137 */
    ;

CommentDeclaration
    : MDO CommentDeclBody MDC { A(EmitCommentDeclEnd) }  /* 138 */
    ;

CommentDeclBody
    : %empty { A(EmitCommentDeclStart) }  /* 139 */
    | CommentDeclBody Comment SSeq  /* 140 */
    | CommentDeclBody TitleComment LiteralText COM SSeq { A(EmitCommentDeclTitleText) }  /* 141 */
    ;

ProcessingInstructionItem
    : PIO LiteralText PIC { A(EmitProcessingInstruction) }  /* 142 */
    | PiEntityStart LiteralText EntityEnd { A(EmitEntityProcessingInstruction) }  /* 143 */
    ;

DocumentTypeDeclaration
    : MdoDoctype PsPlus DocumentTypeName DocumentTypeExternalId DeclarationSubset MDC
        ExternalSubset { A(EmitDoctypeEnd) }  /* 144 */
    ;

DocumentTypeName
    : NameValue PsStar { A(EmitDoctypeName) }  /* 145 */
    ;

DocumentTypeExternalId
    : %empty  /* 146 */
    | ExternalIdentifier { A(DoctypeExternalId) }  /* 147 */
    ;

ExternalSubset
    : %empty  /* 148 */
    | SubsetEntityStart DsSeq DtdDeclarations EndOfSource { A(EndEntityText) }  /* 149 */
    ;

ExternalIdentifier
    : ExternalIdKeyword SystemIdentifierOpt { A(GroupTwoNodes) }  /* 150 */
    ;

ExternalIdKeyword
    : SYSTEM PsStar { A(AddEmptyNode) }  /* 151 */
    | PUBLIC PsStar MinimumLiteral PsStar { A(AddRunNode) }  /* 152 */
    ;

SystemIdentifierOpt
    : %empty { A(AddEmptyNode) }  /* 153 */
    | LIT LiteralText LIT PsStar { A(AddRunNode) }  /* 154 */
    | LITA LiteralText LITA PsStar { A(AddRunNode) }  /* 155 */
    ;

DeclarationSubset
    : %empty { A(OpenExternalSubset) }  /* 156 */
    | DSO DsSeq DtdDeclarations DSC PsStar { A(OpenExternalSubset) }  /* 157 */
    ;

DtdDeclarations
    : %empty  /* 158 */
    | DtdDeclarations EntityDeclaration DsSeq  /* 159 */
    | DtdDeclarations ElementDeclaration DsSeq  /* 160 */
    | DtdDeclarations AttlistDeclaration DsSeq  /* 161 */
    | DtdDeclarations NotationDeclaration DsSeq  /* 162 */
    | DtdDeclarations ShortrefDeclaration DsSeq  /* 163 */
    | DtdDeclarations UsemapDeclaration DsSeq  /* 164 */
    ;

EntityTextEnd
    : %empty { A(EndEntityText) }  /* 165 */
    ;

DtdDeclarations
    : DtdDeclarations TextEntityStart DsSeq DtdDeclarations EndOfSource EntityTextEnd
        DsSeq  /* 166 */
    ;

EntityDeclaration
    : MdoEntity PsPlus EntityName PsPlus EntityTextSpec MDC { A(EndEntityDecl) }  /* 167 */
    ;

EntityName
    : EntityNameRef { A(StartGeneralEntityDecl) }  /* 168 */
    | RNI DEFAULT { A(StartDefaultEntityDecl) }  /* 169 */
    | PERO PsPlus EntityNameRef { A(StartParameterEntityDecl) }  /* 170 */
    ;

EntityTextSpec
    : InternalEntityText PsStar  /* 171 */
    | ExternalIdentifier ExternalEntitySpec { A(GroupTwoNodes) }  /* 172 */
    ;

InternalEntityText
    : ParameterLiteral { A(AddRunNode) }  /* 173 */
    | CDATA PsPlus ParameterLiteral { A(AddCdataTextNode) }  /* 174 */
    | SDATA PsPlus ParameterLiteral { A(AddSdataTextNode) }  /* 175 */
    | PI PsPlus ParameterLiteral { A(AddPiTextNode) }  /* 176 */
    | STARTTAG PsPlus ParameterLiteral { A(AddStarttagText) }  /* 177 */
    | ENDTAG PsPlus ParameterLiteral { A(AddEndtagText) }  /* 178 */
    | MS PsPlus ParameterLiteral { A(AddMsText) }  /* 179 */
    | MD PsPlus ParameterLiteral { A(AddMdText) }  /* 180 */
    ;

ExternalEntitySpec
    : %empty { A(AddExternalEntityNode) }  /* 181 */
    | SUBDOC PsStar { A(AddSubdocEntityNode) }  /* 182 */
    | DataEntityKeyword NotationNameSpec DataAttributesOpt { A(AttachLastValue) }  /* 183 */
    ;

DataEntityKeyword
    : CDATA PsPlus { A(AddCdataEntityNode) }  /* 184 */
    | SDATA PsPlus { A(AddSdataEntityNode) }  /* 185 */
    | NDATA PsPlus { A(AddNdataEntityNode) }  /* 186 */
    ;

DataAttributesMark
    : %empty { A(AddRunNode) }  /* 187 */
    ;

NotationNameSpec
    : NameValue PsStar DataAttributesMark { A(AttachLastValue) }  /* 188 */
    ;

DataAttributesOpt
    : %empty { A(AddEmptyNode) }  /* 189 */
    | DSO SSeq AttributeSpecifications DSC PsStar  /* 190 */
    ;

AttributeSpecifications
    : %empty { A(AddEmptyNode) }  /* 191 */
    | AttributeSpecifications AttributeSpecification { A(AttachLastValue) }  /* 192 */
    ;

AttributeSpecification
    : AttributeSpecName VI SSeq AttributeSpecValue { A(GroupTwoNodes) }  /* 193 */
    | TokenValue SSeq { A(AddCdataTextNode) }  /* 194 */
    ;

AttributeSpecName
    : TokenValue SSeq { A(AddRunNode) }  /* 195 */
    ;

AttributeSpecValue
    : TokenValue SSeq { A(AddRunNode) }  /* 196 */
    | RNI DEFAULT SSeq { A(AddEmptyNode) }  /* 197 */
    | LIT AttributeValueText LIT SSeq { A(AddRunNode) }  /* 198 */
    | LITA AttributeValueText LITA SSeq { A(AddRunNode) }  /* 199 */
    ;

AttributeValueText
    : %empty { A(PushEmptyRun) }  /* 200 */
    | AttributeValueText Text { A(JoinRuns) }  /* 201 */
    | AttributeValueText CharacterReference { A(JoinCharacterReference) }  /* 202 */
    | AttributeValueText EntityReference { A(JoinRuns) }  /* 203 */
    | AttributeValueText EntityEnd  /* 204 */
    ;

EntityRefMark
    : %empty { A(KeepEntityReference) }  /* 205 */
    ;

EntityReference
    : ERO NameGroupOpt EntityNameRef EntityRefMark ReferenceClose  /* 206 */
    ;

DsItem
    : Separator  /* 207 */
    | ParameterEntityReference  /* 208 */
    | CommentDeclaration  /* 209 */
    | ProcessingInstructionItem  /* 210 */
    | MarkedSectionBoundary  /* 211 */
    | IgnoreStart IgnoredText MSC MDC  /* 212 */
    ;

DsSeq
    : %empty  /* 213 */
    | DsSeq DsItem  /* 214 */
    ;

IgnoredText
    : %empty  /* 215 */
    | IgnoredText IgnoredChars  /* 216 */
    ;

StatusMark
    : %empty { A(EndStatus) }  /* 217 */
    ;

MarkedSectionBoundary
    : MarkedSectionStart StatusKeywords StatusMark DSO  /* 218 */
    | MSC MDC  /* 219 */
    ;

MarkedSectionStart
    : MDO DSO  /* 220 */
    ;

StatusKeywords
    : %empty { A(StartStatus) }  /* 221 */
    | StatusKeywords Ps  /* 222 */
    | StatusKeywords CDATA { A(StatusCdata) }  /* 223 */
    | StatusKeywords IGNORE { A(StatusIgnore) }  /* 224 */
    | StatusKeywords INCLUDE  /* 225 */
    | StatusKeywords RCDATA { A(StatusRcdata) }  /* 226 */
    | StatusKeywords TEMP  /* 227 */
    ;

ElementDeclaration
    : ElementDeclHead PsPlus ElementTypes OmittedTagMinimization DeclaredContentOrModel
        MDC { A(EndElementDecl) }  /* 228 */
    ;

ElementDeclHead
    : MdoElement { A(StartElementDecl) }  /* 229 */
    ;

ElementTypes
    : AssociatedElementType PsPlus  /* 230 */
    | AssociatedElementType Digits PsPlus { A(PopRun) }  /* 231 */
    ;

AssociatedElementType
    : NameValue { A(StartList) }  /* 232 */
    | NameGroup  /* 233 */
    ;

OmittedTagMinimization
    : %empty  /* 234 */
    | MinimizationPair PsPlus  /* 235 */
    ;

MinimizationPair
    : MinimizationFlag PsPlus MinimizationFlag { A(EmitMinimization) }  /* 236 */
    ;

MinimizationFlag
    : O { A(PushOmissible) }  /* 237 */
    | MINUS { A(PushRequired) }  /* 238 */
    ;

DeclaredContentOrModel
    : CDATA PsStar { A(EmitContentCdata) }  /* 239 */
    | RCDATA PsStar { A(EmitContentRcdata) }  /* 240 */
    | EMPTY PsStar { A(EmitContentEmpty) }  /* 241 */
    | ModelGroup  /* 242 */
    | ModelGroup PsPlus Exceptions  /* 243 */
    | ANY { A(EmitContentAny) }  /* 244 */
    ;

AnyMark
    : %empty { A(EmitContentAny) }  /* 245 */
    ;

DeclaredContentOrModel
    : ANY AnyMark PsPlus Exceptions  /* 246 */
    ;

ModelGroup
    : GRPO TsStar ModelGroupBody GRPC OccurrenceIndicator  /* 247 */
    ;

ModelGroupBody
    : ModelToken TsStar  /* 248 */
    | OrGroupBody { A(EmitOrGroup) }  /* 249 */
    | AndGroupBody { A(EmitAndGroup) }  /* 250 */
    | SeqGroupBody { A(EmitSeqGroup) }  /* 251 */
    ;

OrGroupBody
    : ModelToken TsStar OR TsStar ModelToken TsStar { A(StartMemberCount) }  /* 252 */
    | OrGroupBody OR TsStar ModelToken TsStar { A(CountMember) }  /* 253 */
    ;

AndGroupBody
    : ModelToken TsStar AND TsStar ModelToken TsStar { A(StartMemberCount) }  /* 254 */
    | AndGroupBody AND TsStar ModelToken TsStar { A(CountMember) }  /* 255 */
    ;

SeqGroupBody
    : ModelToken TsStar SEQ TsStar ModelToken TsStar { A(StartMemberCount) }  /* 256 */
    | SeqGroupBody SEQ TsStar ModelToken TsStar { A(CountMember) }  /* 257 */
    ;

ModelToken
    : RNI PCDATA { A(EmitContentPcdata) }  /* 258 */
    ;

ModelNameMark
    : %empty { A(EmitModelName) }  /* 259 */
    ;

ModelToken
    : NameValue ModelNameMark OccurrenceIndicator  /* 260 */
    | DataTagGroup OccurrenceIndicator  /* 261 */
    | ModelGroup  /* 262 */
    ;

OccurrenceIndicator
    : %empty  /* 263 */
    | OPT { A(EmitOccurOpt) }  /* 264 */
    | PLUS { A(EmitOccurPlus) }  /* 265 */
    | REP { A(EmitOccurStar) }  /* 266 */
    ;

DataTagGroup
    : DTGO TsStar NameValue TsStar SEQ TsStar DataTagPattern DTGC { A(EmitDataTagGroup) }  /* 267 */
    ;

DataTagPattern
    : DataTagTemplate TsStar DataTagPaddingOpt  /* 268 */
    ;

DataTagTemplate
    : ParameterLiteral { A(PopRun) }  /* 269 */
    | GRPO TsStar DataTagTemplates TsStar GRPC  /* 270 */
    ;

DataTagTemplates
    : ParameterLiteral { A(PopRun) }  /* 271 */
    | DataTagTemplates TsStar OR TsStar ParameterLiteral { A(PopRun) }  /* 272 */
    ;

DataTagPaddingOpt
    : %empty  /* 273 */
    | SEQ TsStar ParameterLiteral TsStar { A(PopRun) }  /* 274 */
    ;

Exceptions
    : ExclusionsOpt InclusionsOpt  /* 275 */
    ;

ExclusionsOpt
    : %empty  /* 276 */
    | MINUS NameGroup PsStar { A(EmitExclusions) }  /* 277 */
    ;

InclusionsOpt
    : %empty  /* 278 */
    | PLUS NameGroup PsStar { A(EmitInclusions) }  /* 279 */
    ;

AttlistDeclaration
    : MdoAttlist PsPlus AssociatedTypes PsPlus AttributeDefinitions MDC { A(EndAttlist) }  /* 280 */
    ;

AssociatedTypes
    : AssociatedElementType { A(StartElementAttlist) }  /* 281 */
    | NotationAssociation { A(StartNotationAttlist) }  /* 282 */
    ;

NotationAssociation
    : RNI NOTATION PsPlus AssociatedElementType  /* 283 */
    ;

AttributeDefinitions
    : AttributeDefinition  /* 284 */
    | AttributeDefinitions AttributeDefinition  /* 285 */
    ;

AttributeDefinition
    : AttributeName PsPlus DeclaredValue PsPlus DefaultValue PsStar
        { A(EndAttributeDef) }  /* 286 */
    ;

AttributeName
    : NameValue { A(StartAttributeDef) }  /* 287 */
    ;

DeclaredValue
    : CDATA { A(DeclaredCdata) }  /* 288 */
    | ENTITY { A(DeclaredEntity) }  /* 289 */
    | ENTITIES { A(DeclaredEntities) }  /* 290 */
    | ID { A(DeclaredId) }  /* 291 */
    | IDREF { A(DeclaredIdref) }  /* 292 */
    | IDREFS { A(DeclaredIdrefs) }  /* 293 */
    | NAME { A(DeclaredName) }  /* 294 */
    | NAMES { A(DeclaredNames) }  /* 295 */
    | NMTOKEN { A(DeclaredNmtoken) }  /* 296 */
    | NMTOKENS { A(DeclaredNmtokens) }  /* 297 */
    | NUMBER { A(DeclaredNumber) }  /* 298 */
    | NUMBERS { A(DeclaredNumbers) }  /* 299 */
    | NUTOKEN { A(DeclaredNutoken) }  /* 300 */
    | NUTOKENS { A(DeclaredNutokens) }  /* 301 */
    | NOTATION PsPlus NameGroup { A(EmitNotationGroup) }  /* 302 */
    | NameTokenGroupSpec { A(EmitNameTokenGroup) }  /* 303 */
    ;

NameTokenGroupSpec
    : GRPO TsStar NameTokenGroupMembers TsStar GRPC  /* 304 */
    ;

NameTokenGroupMembers
    : TokenValue { A(StartList) }  /* 305 */
    | NameTokenGroupMembers TsStar Connector TsStar TokenValue { A(AppendToList) }  /* 306 */
    ;

TokenValue
    : Name { A(KeepName) }  /* 307 */
    | Digits { A(KeepName) }  /* 308 */
    | NameTokenText { A(KeepName) }  /* 309 */
    ;

DefaultValue
    : DefaultValueText  /* 310 */
    | RNI FIXED PsPlus DefaultValueText { A(MarkDefaultFixed) }  /* 311 */
    | RNI REQUIRED { A(DefaultRequired) }  /* 312 */
    | RNI CURRENT { A(DefaultCurrent) }  /* 313 */
    | RNI CONREF { A(DefaultConref) }  /* 314 */
    | RNI IMPLIED { A(DefaultImplied) }  /* 315 */
    ;

DefaultValueText
    : TokenValue { A(CheckDefaultValue) }  /* 316 */
    | LIT AttributeValueText LIT { A(CheckDefaultValue) }  /* 317 */
    | LITA AttributeValueText LITA { A(CheckDefaultValue) }  /* 318 */
    ;

NotationDeclaration
    : NotationDeclHead PsPlus ExternalIdentifier MDC { A(EndNotationDecl) }  /* 319 */
    ;

NotationDeclHead
    : MdoNotation PsPlus NameValue { A(StartNotationDecl) }  /* 320 */
    ;

ShortrefDeclaration
    : ShortrefDeclStart PsPlus ShortrefMappings MDC { A(EndShortrefDecl) }  /* 321 */
    ;

ShortrefDeclStart
    : MdoShortref PsPlus NameValue { A(StartShortrefDecl) }  /* 322 */
    ;

ShortrefMappings
    : ParameterLiteral PsPlus EntityNameRef PsStar { A(EmitShortrefMapping) }  /* 323 */
    | ShortrefMappings ParameterLiteral PsPlus EntityNameRef PsStar
        { A(EmitShortrefMapping) }  /* 324 */
    ;

UsemapInInstance
    : MdoUsemap PsPlus MapName PsStar MDC { A(EmitUsemapMapOnly) }  /* 325 */
    ;

UsemapDeclaration
    : UsemapDeclStart PsPlus AssociatedElementType PsStar MDC { A(EndUsemapDecl) }  /* 326 */
    ;

UsemapDeclStart
    : MdoUsemap PsPlus MapName { A(StartUsemapDecl) }  /* 327 */
    ;

MapName
    : NameValue  /* 328 */
    | RNI EMPTY { A(PushEmptyRun) }  /* 329 */
    ;

LinkTypeDeclaration
    : MdoLinktype PsPlus LinkTypeHead LinkTypeSubsetOpt MDC  /* 330 */
    ;

LinkTypeHead
    : NameValue PsPlus LinkTypeTypes PsStar LinkTypeExternalIdOpt { A(PopRun) }  /* 331 */
    ;

LinkTypeExternalIdOpt
    : %empty  /* 332 */
    | ExternalIdentifier { A(RemoveLastValue) }  /* 333 */
    ;

LinkTypeSubsetOpt
    : %empty  /* 334 */
    | DSO LinkTypeSubset DSC PsStar  /* 335 */
    ;

LinkTypeTypes
    : RNI SimpleKeyword PsPlus RNI ImpliedKeyword  /* 336 */
    | LinkTypeTypeName PsPlus RNI ImpliedKeyword  /* 337 */
    | LinkTypeTypeName PsPlus LinkTypeTypeName  /* 338 */
    ;

LinkTypeTypeName
    : NameValue { A(PopRun) }  /* 339 */
    ;

SimpleKeyword
    : SIMPLE  /* 340 */
    ;

ImpliedKeyword
    : IMPLIED  /* 341 */
    ;

LinkTypeSubset
    : %empty  /* 342 */
    | LinkTypeSubset AttlistDeclaration  /* 343 */
    | LinkTypeSubset EntityDeclaration  /* 344 */
    | LinkTypeSubset LinkSetDeclaration  /* 345 */
    | LinkTypeSubset DsItem  /* 346 */
    | LinkTypeSubset TextEntityStart LinkTypeSubset EndOfSource { A(EndEntityText) }  /* 347 */
    ;

LinkSetDeclaration
    : MdoLink PsPlus LinkSetName PsPlus LinkRules MDC  /* 348 */
    ;

LinkSetName
    : NameValue { A(PopRun) }  /* 349 */
    | RNI INITIAL  /* 350 */
    ;

LinkRules
    : LinkRule  /* 351 */
    | LinkRules LinkRule  /* 352 */
    ;

LinkRule
    : AssociatedElementType PsStar { A(PopRun) }  /* 353 */
    | RNI USELINK PsPlus UseLinkName PsStar  /* 354 */
    | RNI POSTLINK PsPlus PostLinkName PsStar  /* 355 */
    | DSO SSeq AttributeSpecifications DSC PsStar { A(RemoveLastValue) }  /* 356 */
    | RNI IMPLIED PsStar  /* 357 */
    ;

UseLinkName
    : NameValue { A(PopRun) }  /* 358 */
    | RNI INITIAL  /* 359 */
    | RNI EMPTY  /* 360 */
    ;

PostLinkName
    : NameValue { A(PopRun) }  /* 361 */
    | RNI EMPTY  /* 362 */
    | RNI RESTORE  /* 363 */
    ;

UselinkInInstance
    : MdoUselink PsPlus PostLinkName PsPlus NameValue PsStar MDC { A(PopRun) }  /* 364 */
    ;

InstanceOpt
    : %empty  /* 365 */
    | Instance  /* 366 */
    ;

Instance
    : InstanceChar InstanceContent InstanceEnd  /* 367 */
    | Instance OtherPrologItem  /* 368 */
    ;

InstanceContent
    : %empty  /* 369 */
    | InstanceContent TagSequence TAGC  /* 370 */
    | InstanceContent TagSequence NET  /* 371 */
    | InstanceContent EmptyTagName NET  /* 372 */
    | InstanceContent CommentDeclaration  /* 373 */
    | InstanceContent UsemapInInstance  /* 374 */
    | InstanceContent UselinkInInstance  /* 375 */
    | InstanceContent ProcessingInstructionItem  /* 376 */
    | InstanceContent InstanceMarkup  /* 377 */
    | InstanceContent CharacterReference { A(PopRun) }  /* 378 */
    | InstanceContent EntityReference { A(PopRun) }  /* 379 */
    | InstanceContent MarkedSectionBoundary  /* 380 */
    | InstanceContent EntityEnd  /* 381 */
    | InstanceContent Data { A(PopRun) }  /* 382 */
    ;

TagSequence
    : TagItem  /* 383 */
    | TagSequence TagItem  /* 384 */
    ;

TagItem
    : STAGO StartTagEmpty  /* 385 */
    | STAGO StartTagBody  /* 386 */
    | ETAGO EmptyTagName  /* 387 */
    | ETAGO EndTagBody  /* 388 */
    ;

AttributesMark
    : %empty { A(RemoveLastValue) }  /* 389 */
    ;

StartTagBody
    : NameGroupOpt NameValue SSeq AttributeSpecifications AttributesMark
        { A(PopTwoRuns) }  /* 390 */
    ;

StartTagEmpty
    : %empty  /* 391 */
    ;

EndTagBody
    : NameGroupOpt NameValue SSeq { A(PopTwoRuns) }  /* 392 */
    ;

EmptyTagName
    : %empty  /* 393 */
    ;

NameValue
    : Name { A(KeepName) }  /* 394 */
    ;

EntityNameRef
    : Name { A(KeepEntityName) }  /* 395 */
    ;

/* Rules added after the first numbering keep the numbers above. */

/* A name group needs no separator before the minimization or the content:
   its GRPC ends it. */
ElementTypes
    : NameGroup  /* 396 */
    ;

/* Marked sections of the instance whose status is not INCLUDE: their text is
   skipped like the rest of the instance's content. */
InstanceContent
    : InstanceContent IgnoreStart IgnoredText MSC MDC  /* 397 */
    | InstanceContent CdataSectionStart CdataSectionText MSC MDC  /* 398 */
    | InstanceContent RcdataSectionStart RcdataSectionText MSC MDC  /* 399 */
    ;

CdataSectionText
    : %empty  /* 400 */
    | CdataSectionText Text { A(PopRun) }  /* 401 */
    ;

RcdataSectionText
    : %empty  /* 402 */
    | RcdataSectionText Text { A(PopRun) }  /* 403 */
    | RcdataSectionText CharacterReference { A(PopRun) }  /* 404 */
    | RcdataSectionText EntityReference { A(PopRun) }  /* 405 */
    ;

%%

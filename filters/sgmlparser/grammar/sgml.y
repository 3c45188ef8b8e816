/* The grammar of the SGML declaration, the prolog, the markup declarations of a
 * DTD and the start of a document instance: the one source of the parser's
 * tables. make_tables.py runs bison over this file for the LALR(1) automaton
 * and writes GrammarTables.h/.cpp; bison's own parser is never compiled.
 *
 * Each rule's semantic work is a 16-bit action code, written as { A(code) }:
 * a reduction appends it to the engine's pending list and the parse step runs
 * it later. The group of a code is bits 8 to 14 (0 general, 5 to 7 value list,
 * 8 entities, 9 elements and models, 10 attribute lists, 11 short references,
 * 12 marked sections).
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
    : %empty { A(0x018) }  /* 14 */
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
    | TitleComment LiteralText COM { A(0x010) }  /* 25 */
    ;

PeRefMark
    : %empty { A(0x80F) }  /* 26 */
    ;

ParameterEntityReference
    : PERO NameGroupOpt EntityNameRef PeRefMark ReferenceClose  /* 27 */
    ;

ReferenceClose
    : REFC  /* 28 */
    | RefEnd  /* 29 */
    ;

EntityEnd
    : EndOfSource { A(0x810) }  /* 30 */
    ;

NameGroupOpt
    : %empty { A(0x01A) }  /* 31 */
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
    : NameValue { A(0x01D) }  /* 40 */
    | NameGroupMembers TsStar Connector TsStar NameValue { A(0x01E) }  /* 41 */
    ;

Connector
    : AND  /* 42 */
    | OR  /* 43 */
    | SEQ  /* 44 */
    ;

Comment
    : COM CommentBody COM { A(0x00E) }  /* 45 */
    ;

CommentBody
    : %empty { A(0x00D) }  /* 46 */
    | CommentBody Text { A(0x00F) }  /* 47 */
    ;

LiteralText
    : %empty { A(0x01A) }  /* 48 */
    | LiteralText Text { A(0x01B) }  /* 49 */
    ;

MinimumLiteral
    : LIT LiteralText LIT { A(0x01C) }  /* 50 */
    | LITA LiteralText LITA { A(0x01C) }  /* 51 */
    ;

DocumentCharset
    : CHARSET PsPlus CharacterSetDescription  /* 52 */
    ;

CharacterSetDescription
    : BaseSet PsPlus DescribedSet PsPlus  /* 53 */
    | CharacterSetDescription BaseSet PsPlus DescribedSet PsPlus  /* 54 */
    ;

BaseSet
    : BASESET PsPlus MinimumLiteral { A(0x018) }  /* 55 */
    ;

DescribedSet
    : DESCSET PsPlus CharacterDescription  /* 56 */
    | DescribedSet PsPlus CharacterDescription  /* 57 */
    ;

CharacterDescription
    : Digits PsPlus Digits PsPlus DescribedCharacter { A(0x019) }  /* 58 */
    ;

DescribedCharacter
    : Digits { A(0x018) }  /* 59 */
    | MinimumLiteral { A(0x018) }  /* 60 */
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
    : PUBLIC PsPlus MinimumLiteral PsPlus { A(0x018) }  /* 65 */
    ;

SgmlRefPairs
    : SGMLREF PsPlus  /* 66 */
    | SgmlRefPairs NameValue PsPlus Digits PsPlus { A(0x019) }  /* 67 */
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
    : PUBLIC PsPlus MinimumLiteral PsPlus { A(0x018) }  /* 74 */
    ;

SwitchesOpt
    : %empty  /* 75 */
    | Switches  /* 76 */
    ;

Switches
    : SWITCHES PsPlus Digits PsPlus Digits PsPlus { A(0x019) }  /* 77 */
    | Switches Digits PsPlus Digits PsPlus { A(0x019) }  /* 78 */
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
    | Digits PsPlus { A(0x018) }  /* 83 */
    | ShunnedNumbers Digits PsPlus { A(0x018) }  /* 84 */
    ;

FunctionMarkRs
    : %empty { A(0x018) }  /* 85 */
    ;

FunctionMarkSpace
    : %empty { A(0x018) }  /* 86 */
    ;

FunctionCharacters
    : FUNCTION PsPlus RE PsPlus Digits PsPlus FunctionMarkRs RS PsPlus Digits PsPlus
        FunctionMarkSpace SPACE PsPlus Digits { A(0x018) }  /* 87 */
    | FunctionCharacters PsPlus NameValue PsPlus FunctionClass PsPlus Digits
        { A(0x019) }  /* 88 */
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
    : PsPlus ParameterLiteral { A(0x018) }  /* 95 */
    | ParameterLiterals PsPlus ParameterLiteral { A(0x018) }  /* 96 */
    ;

ParameterLiteral
    : LIT ParameterLiteralText LIT  /* 97 */
    | LITA ParameterLiteralText LITA  /* 98 */
    ;

ParameterLiteralText
    : %empty { A(0x01A) }  /* 99 */
    | ParameterLiteralText Text { A(0x01B) }  /* 100 */
    | ParameterLiteralText CharacterReference { A(0x01B) }  /* 101 */
    | ParameterLiteralText ParameterEntityReference  /* 102 */
    | ParameterLiteralText EntityTextInLiteral { A(0x01B) }  /* 103 */
    ;

EntityTextInLiteral
    : TextEntityStart LiteralText EntityEnd  /* 104 */
    ;

CharacterReference
    : CRO FunctionName ReferenceClose  /* 105 */
    | CRO Digits ReferenceClose { A(0x816) }  /* 106 */
    ;

FunctionName
    : RE { A(0x812) }  /* 107 */
    | RS { A(0x813) }  /* 108 */
    | SPACE { A(0x814) }  /* 109 */
    | NameValue { A(0x815) }  /* 110 */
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
    | NameLiteralPairs NameValue PsPlus ParameterLiteral PsPlus { A(0x019) }  /* 116 */
    ;

ShortrefDelimiters
    : SHORTREF PsPlus ShortrefLiterals  /* 117 */
    ;

ShortrefLiterals
    : SGMLREF PsPlus  /* 118 */
    | NONE PsPlus  /* 119 */
    | ShortrefLiterals ParameterLiteral PsPlus { A(0x018) }  /* 120 */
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
    : YES PsPlus Digits { A(0x018) }  /* 124 */
    | NO  /* 125 */
    ;

ApplicationInfo
    : APPINFO PsPlus NONE  /* 126 */
    | APPINFO PsPlus MinimumLiteral { A(0x018) }  /* 127 */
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
    : MDO CommentDeclBody MDC { A(0x00C) }  /* 138 */
    ;

CommentDeclBody
    : %empty { A(0x00B) }  /* 139 */
    | CommentDeclBody Comment SSeq  /* 140 */
    | CommentDeclBody TitleComment LiteralText COM SSeq { A(0x011) }  /* 141 */
    ;

ProcessingInstructionItem
    : PIO LiteralText PIC { A(0x009) }  /* 142 */
    | PiEntityStart LiteralText EntityEnd { A(0x00A) }  /* 143 */
    ;

DocumentTypeDeclaration
    : MdoDoctype PsPlus DocumentTypeName DocumentTypeExternalId DeclarationSubset MDC
        ExternalSubset { A(0x005) }  /* 144 */
    ;

DocumentTypeName
    : NameValue PsStar { A(0x004) }  /* 145 */
    ;

DocumentTypeExternalId
    : %empty  /* 146 */
    | ExternalIdentifier { A(0x80D) }  /* 147 */
    ;

ExternalSubset
    : %empty  /* 148 */
    | SubsetEntityStart DsSeq DtdDeclarations EndOfSource { A(0x810) }  /* 149 */
    ;

ExternalIdentifier
    : ExternalIdKeyword SystemIdentifierOpt { A(0x702) }  /* 150 */
    ;

ExternalIdKeyword
    : SYSTEM PsStar { A(0x500) }  /* 151 */
    | PUBLIC PsStar MinimumLiteral PsStar { A(0x600) }  /* 152 */
    ;

SystemIdentifierOpt
    : %empty { A(0x500) }  /* 153 */
    | LIT LiteralText LIT PsStar { A(0x600) }  /* 154 */
    | LITA LiteralText LITA PsStar { A(0x600) }  /* 155 */
    ;

DeclarationSubset
    : %empty { A(0x80E) }  /* 156 */
    | DSO DsSeq DtdDeclarations DSC PsStar { A(0x80E) }  /* 157 */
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
    : %empty { A(0x810) }  /* 165 */
    ;

DtdDeclarations
    : DtdDeclarations TextEntityStart DsSeq DtdDeclarations EndOfSource EntityTextEnd
        DsSeq  /* 166 */
    ;

EntityDeclaration
    : MdoEntity PsPlus EntityName PsPlus EntityTextSpec MDC { A(0x808) }  /* 167 */
    ;

EntityName
    : EntityNameRef { A(0x801) }  /* 168 */
    | RNI DEFAULT { A(0x802) }  /* 169 */
    | PERO PsPlus EntityNameRef { A(0x803) }  /* 170 */
    ;

EntityTextSpec
    : InternalEntityText PsStar  /* 171 */
    | ExternalIdentifier ExternalEntitySpec { A(0x702) }  /* 172 */
    ;

InternalEntityText
    : ParameterLiteral { A(0x600) }  /* 173 */
    | CDATA PsPlus ParameterLiteral { A(0x601) }  /* 174 */
    | SDATA PsPlus ParameterLiteral { A(0x602) }  /* 175 */
    | PI PsPlus ParameterLiteral { A(0x603) }  /* 176 */
    | STARTTAG PsPlus ParameterLiteral { A(0x804) }  /* 177 */
    | ENDTAG PsPlus ParameterLiteral { A(0x805) }  /* 178 */
    | MS PsPlus ParameterLiteral { A(0x806) }  /* 179 */
    | MD PsPlus ParameterLiteral { A(0x807) }  /* 180 */
    ;

ExternalEntitySpec
    : %empty { A(0x504) }  /* 181 */
    | SUBDOC PsStar { A(0x508) }  /* 182 */
    | DataEntityKeyword NotationNameSpec DataAttributesOpt { A(0x01F) }  /* 183 */
    ;

DataEntityKeyword
    : CDATA PsPlus { A(0x505) }  /* 184 */
    | SDATA PsPlus { A(0x506) }  /* 185 */
    | NDATA PsPlus { A(0x507) }  /* 186 */
    ;

DataAttributesMark
    : %empty { A(0x600) }  /* 187 */
    ;

NotationNameSpec
    : NameValue PsStar DataAttributesMark { A(0x01F) }  /* 188 */
    ;

DataAttributesOpt
    : %empty { A(0x500) }  /* 189 */
    | DSO SSeq AttributeSpecifications DSC PsStar  /* 190 */
    ;

AttributeSpecifications
    : %empty { A(0x500) }  /* 191 */
    | AttributeSpecifications AttributeSpecification { A(0x01F) }  /* 192 */
    ;

AttributeSpecification
    : AttributeSpecName VI SSeq AttributeSpecValue { A(0x702) }  /* 193 */
    | TokenValue SSeq { A(0x601) }  /* 194 */
    ;

AttributeSpecName
    : TokenValue SSeq { A(0x600) }  /* 195 */
    ;

AttributeSpecValue
    : TokenValue SSeq { A(0x600) }  /* 196 */
    | RNI DEFAULT SSeq { A(0x500) }  /* 197 */
    | LIT AttributeValueText LIT SSeq { A(0x600) }  /* 198 */
    | LITA AttributeValueText LITA SSeq { A(0x600) }  /* 199 */
    ;

AttributeValueText
    : %empty { A(0x01A) }  /* 200 */
    | AttributeValueText Text { A(0x01B) }  /* 201 */
    | AttributeValueText CharacterReference { A(0x818) }  /* 202 */
    | AttributeValueText EntityReference { A(0x01B) }  /* 203 */
    | AttributeValueText EntityEnd  /* 204 */
    ;

EntityRefMark
    : %empty { A(0x817) }  /* 205 */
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
    : %empty { A(0xC05) }  /* 217 */
    ;

MarkedSectionBoundary
    : MarkedSectionStart StatusKeywords StatusMark DSO  /* 218 */
    | MSC MDC  /* 219 */
    ;

MarkedSectionStart
    : MDO DSO  /* 220 */
    ;

StatusKeywords
    : %empty { A(0xC01) }  /* 221 */
    | StatusKeywords Ps  /* 222 */
    | StatusKeywords CDATA { A(0xC02) }  /* 223 */
    | StatusKeywords IGNORE { A(0xC03) }  /* 224 */
    | StatusKeywords INCLUDE  /* 225 */
    | StatusKeywords RCDATA { A(0xC04) }  /* 226 */
    | StatusKeywords TEMP  /* 227 */
    ;

ElementDeclaration
    : ElementDeclHead PsPlus ElementTypes OmittedTagMinimization DeclaredContentOrModel
        MDC { A(0x902) }  /* 228 */
    ;

ElementDeclHead
    : MdoElement { A(0x901) }  /* 229 */
    ;

ElementTypes
    : AssociatedElementType PsPlus  /* 230 */
    | AssociatedElementType Digits PsPlus { A(0x018) }  /* 231 */
    ;

AssociatedElementType
    : NameValue { A(0x01D) }  /* 232 */
    | NameGroup  /* 233 */
    ;

OmittedTagMinimization
    : %empty  /* 234 */
    | MinimizationPair PsPlus  /* 235 */
    ;

MinimizationPair
    : MinimizationFlag PsPlus MinimizationFlag { A(0x916) }  /* 236 */
    ;

MinimizationFlag
    : O { A(0x914) }  /* 237 */
    | MINUS { A(0x915) }  /* 238 */
    ;

DeclaredContentOrModel
    : CDATA PsStar { A(0x903) }  /* 239 */
    | RCDATA PsStar { A(0x904) }  /* 240 */
    | EMPTY PsStar { A(0x905) }  /* 241 */
    | ModelGroup  /* 242 */
    | ModelGroup PsPlus Exceptions  /* 243 */
    | ANY { A(0x906) }  /* 244 */
    ;

AnyMark
    : %empty { A(0x906) }  /* 245 */
    ;

DeclaredContentOrModel
    : ANY AnyMark PsPlus Exceptions  /* 246 */
    ;

ModelGroup
    : GRPO TsStar ModelGroupBody GRPC OccurrenceIndicator  /* 247 */
    ;

ModelGroupBody
    : ModelToken TsStar  /* 248 */
    | OrGroupBody { A(0x907) }  /* 249 */
    | AndGroupBody { A(0x908) }  /* 250 */
    | SeqGroupBody { A(0x909) }  /* 251 */
    ;

OrGroupBody
    : ModelToken TsStar OR TsStar ModelToken TsStar { A(0x90A) }  /* 252 */
    | OrGroupBody OR TsStar ModelToken TsStar { A(0x90B) }  /* 253 */
    ;

AndGroupBody
    : ModelToken TsStar AND TsStar ModelToken TsStar { A(0x90A) }  /* 254 */
    | AndGroupBody AND TsStar ModelToken TsStar { A(0x90B) }  /* 255 */
    ;

SeqGroupBody
    : ModelToken TsStar SEQ TsStar ModelToken TsStar { A(0x90A) }  /* 256 */
    | SeqGroupBody SEQ TsStar ModelToken TsStar { A(0x90B) }  /* 257 */
    ;

ModelToken
    : RNI PCDATA { A(0x90C) }  /* 258 */
    ;

ModelNameMark
    : %empty { A(0x90D) }  /* 259 */
    ;

ModelToken
    : NameValue ModelNameMark OccurrenceIndicator  /* 260 */
    | DataTagGroup OccurrenceIndicator  /* 261 */
    | ModelGroup  /* 262 */
    ;

OccurrenceIndicator
    : %empty  /* 263 */
    | OPT { A(0x90E) }  /* 264 */
    | PLUS { A(0x90F) }  /* 265 */
    | REP { A(0x910) }  /* 266 */
    ;

DataTagGroup
    : DTGO TsStar NameValue TsStar SEQ TsStar DataTagPattern DTGC { A(0x911) }  /* 267 */
    ;

DataTagPattern
    : DataTagTemplate TsStar DataTagPaddingOpt  /* 268 */
    ;

DataTagTemplate
    : ParameterLiteral { A(0x018) }  /* 269 */
    | GRPO TsStar DataTagTemplates TsStar GRPC  /* 270 */
    ;

DataTagTemplates
    : ParameterLiteral { A(0x018) }  /* 271 */
    | DataTagTemplates TsStar OR TsStar ParameterLiteral { A(0x018) }  /* 272 */
    ;

DataTagPaddingOpt
    : %empty  /* 273 */
    | SEQ TsStar ParameterLiteral TsStar { A(0x018) }  /* 274 */
    ;

Exceptions
    : ExclusionsOpt InclusionsOpt  /* 275 */
    ;

ExclusionsOpt
    : %empty  /* 276 */
    | MINUS NameGroup PsStar { A(0x912) }  /* 277 */
    ;

InclusionsOpt
    : %empty  /* 278 */
    | PLUS NameGroup PsStar { A(0x913) }  /* 279 */
    ;

AttlistDeclaration
    : MdoAttlist PsPlus AssociatedTypes PsPlus AttributeDefinitions MDC { A(0xA03) }  /* 280 */
    ;

AssociatedTypes
    : AssociatedElementType { A(0xA02) }  /* 281 */
    | NotationAssociation { A(0xA01) }  /* 282 */
    ;

NotationAssociation
    : RNI NOTATION PsPlus AssociatedElementType  /* 283 */
    ;

AttributeDefinitions
    : AttributeDefinition  /* 284 */
    | AttributeDefinitions AttributeDefinition  /* 285 */
    ;

AttributeDefinition
    : AttributeName PsPlus DeclaredValue PsPlus DefaultValue PsStar { A(0xA06) }  /* 286 */
    ;

AttributeName
    : NameValue { A(0xA05) }  /* 287 */
    ;

DeclaredValue
    : CDATA { A(0xA07) }  /* 288 */
    | ENTITY { A(0xA10) }  /* 289 */
    | ENTITIES { A(0xA11) }  /* 290 */
    | ID { A(0xA12) }  /* 291 */
    | IDREF { A(0xA13) }  /* 292 */
    | IDREFS { A(0xA14) }  /* 293 */
    | NAME { A(0xA08) }  /* 294 */
    | NAMES { A(0xA09) }  /* 295 */
    | NMTOKEN { A(0xA0C) }  /* 296 */
    | NMTOKENS { A(0xA0D) }  /* 297 */
    | NUMBER { A(0xA0A) }  /* 298 */
    | NUMBERS { A(0xA0B) }  /* 299 */
    | NUTOKEN { A(0xA0E) }  /* 300 */
    | NUTOKENS { A(0xA0F) }  /* 301 */
    | NOTATION PsPlus NameGroup { A(0xA15) }  /* 302 */
    | NameTokenGroupSpec { A(0xA16) }  /* 303 */
    ;

NameTokenGroupSpec
    : GRPO TsStar NameTokenGroupMembers TsStar GRPC  /* 304 */
    ;

NameTokenGroupMembers
    : TokenValue { A(0x01D) }  /* 305 */
    | NameTokenGroupMembers TsStar Connector TsStar TokenValue { A(0x01E) }  /* 306 */
    ;

TokenValue
    : Name { A(0x002) }  /* 307 */
    | Digits { A(0x002) }  /* 308 */
    | NameTokenText { A(0x002) }  /* 309 */
    ;

DefaultValue
    : DefaultValueText  /* 310 */
    | RNI FIXED PsPlus DefaultValueText { A(0xA1C) }  /* 311 */
    | RNI REQUIRED { A(0xA17) }  /* 312 */
    | RNI CURRENT { A(0xA18) }  /* 313 */
    | RNI CONREF { A(0xA19) }  /* 314 */
    | RNI IMPLIED { A(0xA1A) }  /* 315 */
    ;

DefaultValueText
    : TokenValue { A(0xA1B) }  /* 316 */
    | LIT AttributeValueText LIT { A(0xA1B) }  /* 317 */
    | LITA AttributeValueText LITA { A(0xA1B) }  /* 318 */
    ;

NotationDeclaration
    : NotationDeclHead PsPlus ExternalIdentifier MDC { A(0x007) }  /* 319 */
    ;

NotationDeclHead
    : MdoNotation PsPlus NameValue { A(0x006) }  /* 320 */
    ;

ShortrefDeclaration
    : ShortrefDeclStart PsPlus ShortrefMappings MDC { A(0xB02) }  /* 321 */
    ;

ShortrefDeclStart
    : MdoShortref PsPlus NameValue { A(0xB01) }  /* 322 */
    ;

ShortrefMappings
    : ParameterLiteral PsPlus EntityNameRef PsStar { A(0xB03) }  /* 323 */
    | ShortrefMappings ParameterLiteral PsPlus EntityNameRef PsStar { A(0xB03) }  /* 324 */
    ;

UsemapInInstance
    : MdoUsemap PsPlus MapName PsStar MDC { A(0xB04) }  /* 325 */
    ;

UsemapDeclaration
    : UsemapDeclStart PsPlus AssociatedElementType PsStar MDC { A(0xB06) }  /* 326 */
    ;

UsemapDeclStart
    : MdoUsemap PsPlus MapName { A(0xB05) }  /* 327 */
    ;

MapName
    : NameValue  /* 328 */
    | RNI EMPTY { A(0x01A) }  /* 329 */
    ;

LinkTypeDeclaration
    : MdoLinktype PsPlus LinkTypeHead LinkTypeSubsetOpt MDC  /* 330 */
    ;

LinkTypeHead
    : NameValue PsPlus LinkTypeTypes PsStar LinkTypeExternalIdOpt { A(0x018) }  /* 331 */
    ;

LinkTypeExternalIdOpt
    : %empty  /* 332 */
    | ExternalIdentifier { A(0x020) }  /* 333 */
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
    : NameValue { A(0x018) }  /* 339 */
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
    | LinkTypeSubset TextEntityStart LinkTypeSubset EndOfSource { A(0x810) }  /* 347 */
    ;

LinkSetDeclaration
    : MdoLink PsPlus LinkSetName PsPlus LinkRules MDC  /* 348 */
    ;

LinkSetName
    : NameValue { A(0x018) }  /* 349 */
    | RNI INITIAL  /* 350 */
    ;

LinkRules
    : LinkRule  /* 351 */
    | LinkRules LinkRule  /* 352 */
    ;

LinkRule
    : AssociatedElementType PsStar { A(0x018) }  /* 353 */
    | RNI USELINK PsPlus UseLinkName PsStar  /* 354 */
    | RNI POSTLINK PsPlus PostLinkName PsStar  /* 355 */
    | DSO SSeq AttributeSpecifications DSC PsStar { A(0x020) }  /* 356 */
    | RNI IMPLIED PsStar  /* 357 */
    ;

UseLinkName
    : NameValue { A(0x018) }  /* 358 */
    | RNI INITIAL  /* 359 */
    | RNI EMPTY  /* 360 */
    ;

PostLinkName
    : NameValue { A(0x018) }  /* 361 */
    | RNI EMPTY  /* 362 */
    | RNI RESTORE  /* 363 */
    ;

UselinkInInstance
    : MdoUselink PsPlus PostLinkName PsPlus NameValue PsStar MDC { A(0x018) }  /* 364 */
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
    | InstanceContent CharacterReference { A(0x018) }  /* 378 */
    | InstanceContent EntityReference { A(0x018) }  /* 379 */
    | InstanceContent MarkedSectionBoundary  /* 380 */
    | InstanceContent EntityEnd  /* 381 */
    | InstanceContent Data { A(0x018) }  /* 382 */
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
    : %empty { A(0x020) }  /* 389 */
    ;

StartTagBody
    : NameGroupOpt NameValue SSeq AttributeSpecifications AttributesMark { A(0x019) }  /* 390 */
    ;

StartTagEmpty
    : %empty  /* 391 */
    ;

EndTagBody
    : NameGroupOpt NameValue SSeq { A(0x019) }  /* 392 */
    ;

EmptyTagName
    : %empty  /* 393 */
    ;

NameValue
    : Name { A(0x002) }  /* 394 */
    ;

EntityNameRef
    : Name { A(0x003) }  /* 395 */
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
    | CdataSectionText Text { A(0x018) }  /* 401 */
    ;

RcdataSectionText
    : %empty  /* 402 */
    | RcdataSectionText Text { A(0x018) }  /* 403 */
    | RcdataSectionText CharacterReference { A(0x018) }  /* 404 */
    | RcdataSectionText EntityReference { A(0x018) }  /* 405 */
    ;

%%

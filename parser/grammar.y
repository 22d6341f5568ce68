/*
 * Grammar of the unit language.
 *
 * The translation is syntax-directed and one-pass: each rule's action runs
 * when the rule is reduced and calls a function of the action sources
 * (decl_actions.cpp, stmt_actions.cpp, expr_actions.cpp). Empty *_marker
 * rules put actions into the middle of a construct; some read the values
 * below their own on the stack ($<type>0, $<type>-1).
 *
 * The order of the rules matters: bison breaks ties between reductions by
 * it, and the engine's choice of default reductions decides when actions run
 * and when an error is detected. The scanner looks every identifier up as
 * it reads it, which may be one token ahead of the parser: a declaration
 * entered after the next token was read is not seen by that token's lookup.
 * Declarations are entered in states with a single reduction, before the
 * token after the name is read.
 *
 * Conflicts (checked at build time, see check_conflicts.cmake): the
 * dangling else, shifted; and an overlap on `error` after
 * `VAR var_list SEMICOLON`, reduced by the earlier rule (var_part).
 *
 * The parser is pure: the compilation `c` and the scanner come in as
 * parameters. Every symbol has a location (@n); an action that emits code
 * passes the location of its rule (@$), so that each triple knows the
 * construct it was emitted for. Every value is typed (%union, %type).
 */
%code requires {
#include "scanner/semantic.h"
struct Compilation;
}

%code {
#include <cstdio>
#include <string>

#include "compiler/analysis.h"
#include "compiler/compilation.h"
#include "parser/actions.h"
#include "parser/watch.h"

void yyerror(YYLTYPE *where, Compilation &c, void *scanner, const char *message);

/* The parser is compiled twice: as yyparse, and with the watcher's points
   as yyparse_watched (watched_parser.cpp), which the compilation runs when
   an observer asks for its events. yyparse has no trace of them. */
#ifdef UNITC_WATCHED_PARSER
#define yyparse yyparse_watched

/* The grammar symbol through which the parser enters a state, and that of
   a token code (below, after the tables). */
static inline int symbol_of_state(int state);
static inline int symbol_of_token(int code);

/* The states shifted since the last point: those on the stack (`bottom` to
   `top`) above the ones already reported. */
template <class State>
static void watch_stack(Compilation &c, const State *bottom, const State *top) {
  const size_t depth = static_cast<size_t>(top - bottom) + 1;
  for (size_t k = watch_depth(c); k < depth; ++k) watch_shift(c, bottom[k], symbol_of_state(bottom[k]));
}

/* Before a token is read: what the parser did since the last point; after:
   the token. */
template <class State>
static int read_token(Compilation &c, const State *bottom, const State *top, const YYSTYPE *values,
                      YYSTYPE *value, YYLTYPE *where, void *scanner) {
  watch_values(c, values);
  watch_stack(c, bottom, top);
  watch_before_token(c);
  int code = yylex(value, where, scanner);
  watch_token(c, code, symbol_of_token(code), *value, *where);
  return code;
}
#define yylex(value, where, scanner) read_token(c, yyss, yyssp, yyvs, value, where, scanner)

/* Reduction by the tables' rule n from the stack `top` (below, after the
   tables). */
template <class State>
static inline Reduction reduction_of(int n, const State *top);

/* Where a rule's location is set: before its action (`resuming` false, `n`
   the rule) or, once an error recovery has popped what it pops, before the
   error token is shifted into state `n`. */
template <class State>
static inline void watch_point(Compilation &c, const State *bottom, const State *top, const YYSTYPE *values,
                               bool resuming, int n, const YYLTYPE &where, int lookahead) {
  watch_values(c, values);
  if (resuming) {
    watch_resume(c, static_cast<size_t>(top - bottom) + 1, n, where, lookahead == YYEMPTY);
  } else {
    watch_stack(c, bottom, top);
    watch_reduce(c, reduction_of(n, top), where);
  }
}
#define WATCH_POINT(Current, Rhs) \
  watch_point(c, yyss, yyssp, yyvs, +(Rhs) == +yyerror_range, yyn, (Current), yychar)
#define WATCH_SYNTAX_ERROR(state) watch_syntax_error(c, (state))
#define WATCH_PUT_BACK(token) watch_put_back(c, (token))
/* The stacks are about to move: what the watcher still reads of them is
   read now. */
#define WATCH_STACKS_MOVE() watch_stacks_move(c, yyvs)
#else
#define WATCH_POINT(Current, Rhs) ((void)0)
#define WATCH_SYNTAX_ERROR(state) ((void)0)
#define WATCH_PUT_BACK(token) ((void)0)
#define WATCH_STACKS_MOVE() ((void)0)
#endif

/* Compiled a third time as yyparse_resumable (resumable_parser.cpp), for
   a compilation that keeps checkpoints or starts from one. */
#ifdef UNITC_RESUMABLE_PARSER
#define yyparse yyparse_resumable
/* The size of the stacks a parse starts with (bison's own default). */
#define YYINITDEPTH 200

/* Before a token is read: at a checkpoint's offset, the state handed over.
   The value is cleared, so that a token without one carries nothing over
   from the token before it (the stacks of two compilations compare equal
   whatever identifiers they read before). */
template <class State>
static int read_token(Compilation &c, const State *bottom, const State *top, const YYSTYPE *values,
                      const YYLTYPE *places, int errstatus, YYSTYPE *value, YYLTYPE *where, void *scanner) {
  if (c.scan.offset >= c.next_checkpoint) [[unlikely]] {
    int states[YYINITDEPTH];
    const size_t depth = static_cast<size_t>(top - bottom) + 1;
    for (size_t k = 0; k < depth && k < YYINITDEPTH; ++k) states[k] = bottom[k];
    parser_at_checkpoint(c, states, values, places, depth <= YYINITDEPTH ? depth : 0, errstatus, *where);
  }
  *value = YYSTYPE{};
  return yylex(value, where, scanner);
}
#define yylex(value, where, scanner) read_token(c, yyss, yyssp, yyvs, yyls, yyerrstatus, value, where, scanner)

/* A resumed parse starts in the state of its checkpoint, its stacks as
   they were there (they fit in the first YYINITDEPTH entries). */
#define RESUME_PARSE()                                                  \
  do {                                                                  \
    const ParserStacks *from = parser_to_resume(c);                     \
    if (from != nullptr) {                                              \
      const size_t depth = from->states.size();                         \
      for (size_t k = 0; k < depth; ++k) {                              \
        yyss[k] = static_cast<yy_state_t>(from->states[k]);             \
        yyvs[k] = from->values[k];                                      \
        yyls[k] = from->places[k];                                      \
      }                                                                 \
      yyssp = yyss + depth - 1;                                         \
      yyvsp = yyvs + depth - 1;                                         \
      yylsp = yyls + depth - 1;                                         \
      yystate = *yyssp;                                                 \
      yyerrstatus = from->errstatus;                                    \
      yylloc = from->lookahead;                                         \
      goto yysetstate;                                                  \
    }                                                                   \
  } while (0)
#else
#define RESUME_PARSE() ((void)0)
#endif

/* A recovery rule's lookahead put back. */
static int put_back(Compilation &c, int token) {
  WATCH_PUT_BACK(token);
  (void)c;
  return token;
}

/* A rule's location runs from its first symbol's start to its last
   symbol's end; an empty rule sits at the end of the symbol before it. */
#define YYLLOC_DEFAULT(Current, Rhs, N)                           \
  do {                                                            \
    if ((N) == 1) {                                               \
      (Current) = YYRHSLOC(Rhs, 1);                               \
    } else if (N) {                                               \
      (Current).begin = YYRHSLOC(Rhs, 1).begin;                   \
      (Current).end = YYRHSLOC(Rhs, N).end;                       \
    } else {                                                      \
      (Current).begin = (Current).end = YYRHSLOC(Rhs, 0).end;     \
    }                                                             \
    WATCH_POINT(Current, Rhs);                                    \
  } while (0)

/* Grown stacks are allocated through the compilation, which frees them
   even when the compilation stops in the middle of a parse. */
#define YYMALLOC(size) (WATCH_STACKS_MOVE(), parser_stack_alloc(c, (size)))
#define YYFREE(block) parser_stack_free(c, (block))
}

%define api.pure full
/* A syntax error names the token found and those expected (see
   yyreport_syntax_error); the expected tokens are those of the state where
   the error is found, without lookahead correction, which would change
   where the parser detects errors and so the listing. */
%define parse.error custom
%locations
%lex-param {void *scanner}
%parse-param {Compilation &c} {void *scanner}

%union {
  Name name;          /* an identifier */
  int integer;        /* a literal; an array bound */
  int unit;           /* a unit: the index of its UNIT entry */
  int triple;         /* a triple's number: a jump to patch, a loop's start */
  int entry;          /* a procedure's symbol-table entry */
  int direction;      /* a for loop's step, 1 or -1 */
  ExprValue operand;  /* an expression, a variable, a subscript */
  VarType var_type;
  ForHead for_head;
}

%initial-action {
  $$ = YYSTYPE{};
  @$ = YYLTYPE{{1, 1}, {1, 1}};
  c.lookahead = &@$;
  c.lookahead_value = &$$;
  RESUME_PARSE();
}

%token CONST 258 UNIT 259 ALIAS 260 NUMBER 261 VAR 262 PROGRAM 263 PROCEDURE 264
%token ARRAY 265 OF 266 BEGINN 267 END 268 IF 269 THEN 270 ELSE 271 WHILE 272
%token DO 273 FOR 274 TO 275 DOWNTO 276 CASE 277
%token <integer> INTEGER 278
%token <name> IDENT 279
%token SEMICOLON 280 COLON 281 DOTS 282 COMMA 283 PERIOD 284 LBRACKET 285
%token RBRACKET 286 LPAREN 287 RPAREN 288 LBRACE 289 RBRACE 290 BAD 291
%token ASSIGN 292 GE 293 GT 294 LE 295 LT 296 NE 297 EQ 298 MINUS 299 PLUS 300
%token MOD 301 DIV 302 TIMES 303

%nterm <unit> unit_spec opt_unit unit_cast
%nterm <integer> array_bound
%nterm <var_type> var_type_spec
%nterm <entry> proc_store_marker proc_heading
%nterm <triple> condition else_part else_jump_marker while_head
%nterm <operand> expression variable opt_subscript
%nterm <for_head> for_head
%nterm <direction> for_direction
/* Without a value: */
%nterm program program_heading program_init_marker main_listing_marker declarations
%nterm unit_part unit_list unit_decl unit_store_marker alias_part alias_list alias_name
%nterm const_part const_list const_decl const_store_marker const_equals const_value
%nterm const_value_marker var_part var_list var_decl var_start_marker var_names
%nterm proc_part proc_list proc_decl proc_start_marker proc_body_marker formal_part formal_list
%nterm formal_param compound_statement statement_list statement simple_statement assignment
%nterm assign_op proc_call arg_list argument structured_statement if_statement loop_statement

/* Arithmetic: two levels, both left-associative; there is no unary minus. */
%left PLUS MINUS
%left TIMES DIV MOD

%start program

%%

/* ---- Program frame ---- */

main_listing_marker
    : %empty                                        { open_main_program(c, @$); }
    ;
program
    : program_heading declarations proc_part main_listing_marker compound_statement PERIOD
                                                    { finish_program(c, @$); }
    ;
program_init_marker
    : %empty                                        { open_program(c, @0); }
    ;
program_heading
    : PROGRAM program_init_marker IDENT SEMICOLON
    | error BEGINN                                  { yyerrok; yychar = put_back(c, BEGINN); }
    | error SEMICOLON                               { yyerrok; yyclearin; }
    ;
declarations
    : unit_part const_part var_part
    ;

/* ---- Units and aliases ---- */

unit_part
    : UNIT unit_list SEMICOLON
    | %empty
    ;
unit_list
    : unit_list COMMA unit_decl
    | unit_decl
    | error COMMA                                   { yyerrok; yyclearin; }
    ;
unit_store_marker
    : %empty                                        { declare_unit(c, $<name>0, @0); }
    ;
unit_decl
    : IDENT unit_store_marker alias_part
    ;
alias_part
    : ALIAS LPAREN alias_list RPAREN
    | %empty
    ;
alias_list
    : alias_list COMMA alias_name
    | alias_name
    | error COMMA                                   { yyerrok; yyclearin; }
    ;
alias_name
    : IDENT                                         { declare_alias(c, $1, @1); }
    ;

/* ---- Constants ---- */

const_part
    : CONST const_list SEMICOLON
    | %empty
    ;
const_list
    : const_list SEMICOLON const_decl
    | const_decl
    | error SEMICOLON                               { yyerrok; yyclearin; }
    ;
const_store_marker
    : %empty                                        { declare_const(c, $<name>0, @0); }
    ;
const_decl
    : IDENT const_store_marker const_equals const_value
    ;
const_equals
    : EQ
    | ASSIGN                                        { warning(c, @1, ":= used where = was expected"); }
    ;
const_value_marker
    : %empty                                        { set_const_value(c, $<integer>0); }
    ;
const_value
    : INTEGER const_value_marker opt_unit
    | IDENT                                         { copy_const(c, $1, @1); }
    ;
opt_unit
    : unit_spec                                     { set_const_unit(c, $1); }
    | %empty                                        { set_const_unit(c, 1); }
    ;

/* ---- Unit specifications (also used by unit casts) ---- */

unit_spec
    : NUMBER                                        { $$ = 1; }
    | IDENT PERIOD UNIT                             { $$ = unit_of_name(c, $1, @1); }
    | IDENT                                         { $$ = unit_named(c, $1, @1); }
    ;

/* ---- Variables and arrays ---- */

var_part
    : VAR var_list SEMICOLON
    | %empty
    ;
var_list
    : var_list SEMICOLON var_decl
    | var_decl
    ;
var_start_marker
    : %empty                                        { begin_var_group(c); }
    ;
var_decl
    : var_start_marker var_names COLON var_type_spec
                                                    { finish_var_group(c, $4, @$); }
    ;
var_names
    : var_names COMMA IDENT                         { declare_var(c, $3, @3); }
    | IDENT                                         { declare_var(c, $1, @1); }
    | error COMMA                                   { yyerrok; yyclearin; }
    ;
var_type_spec
    : ARRAY LBRACKET array_bound DOTS array_bound RBRACKET OF unit_spec
                                                    { $$ = array_type(c, $3, $5, $8, @$); }
    | unit_spec                                     { $$ = scalar_type($1); }
    ;
array_bound
    : INTEGER                                       { $$ = $1; }
    | IDENT                                         { $$ = constant_bound(c, $1, @1); }
    ;

/* ---- Procedures ---- */

proc_part
    : proc_list
    | %empty
    ;
proc_list
    : proc_list proc_decl SEMICOLON
    | proc_decl SEMICOLON
    | SEMICOLON                                     { null_declaration(c, @1); }
    | error SEMICOLON                               { yyerrok; }
    ;
proc_start_marker
    : %empty                                        { begin_procedure(c, @$); }
    ;
proc_body_marker
    : %empty                                        { open_procedure_body(c, $<entry>-1, @$); }
    ;
/* The procedure's location starts at its heading, not at the empty marker
   before it (which sits at the end of whatever preceded the procedure). */
proc_decl
    : proc_start_marker proc_heading declarations proc_body_marker compound_statement
                                                    { @$.begin = @2.begin; end_procedure(c, @$); }
    ;
proc_store_marker
    : %empty                                        { $$ = declare_procedure(c, $<name>0, @0); }
    ;
proc_heading
    : PROCEDURE IDENT proc_store_marker formal_part SEMICOLON
                                                    { $$ = $3; }
    ;
formal_part
    : LPAREN formal_list RPAREN
    | %empty
    ;
formal_list
    : formal_list COMMA formal_param
    | formal_param
    | error COMMA                                   { yyerrok; yyclearin; }
    ;
formal_param
    : IDENT                                         { declare_formal(c, $1, @1); }
    ;

/* ---- Statements ---- */

compound_statement
    : BEGINN statement_list END
    ;
statement_list
    : statement_list SEMICOLON statement
    | statement
    ;
statement
    : simple_statement
    | structured_statement
    ;
simple_statement
    : assignment
    | proc_call
    | %empty
    ;
assignment
    : IDENT opt_subscript assign_op expression      { translate_assignment(c, $1, $2, $4, @1, @3, @$);
                                                      record_assignment(c, $1, $4, @1, @2, @4); }
    ;
assign_op
    : EQ                                            { warning(c, @1, "= used where := was expected"); }
    | ASSIGN
    ;

/* ---- Variables and expressions ---- */

opt_subscript
    : LBRACKET expression RBRACKET                  { $$ = subscript($2); }
    | %empty                                        { $$ = no_subscript(); }
    ;
variable
    : IDENT opt_subscript                           { $$ = translate_variable(c, $1, $2, @1, @$); }
    ;

expression
    : expression PLUS expression                    { $$ = translate_arith(c, Opcode::add, $1, $3, @2, @$); }
    | expression MINUS expression                   { $$ = translate_arith(c, Opcode::sub, $1, $3, @2, @$); }
    | expression TIMES expression                   { $$ = translate_arith(c, Opcode::mul, $1, $3, @2, @$); }
    | expression DIV expression                     { $$ = translate_arith(c, Opcode::div, $1, $3, @2, @$); }
    | expression MOD expression                     { $$ = translate_arith(c, Opcode::mod, $1, $3, @2, @$); }
    | unit_cast variable                            { $$ = cast_operand($1, $2);
                                                      record_cast(c, $$, @1, @$); }
    | variable                                      { $$ = $1; }
    | unit_cast LPAREN expression RPAREN            { $$ = cast_operand($1, $3);
                                                      record_parenthesized_cast(c, $3, $$, @1, @2, @4, @$); }
    | LPAREN expression RPAREN                      { $$ = $2;
                                                      record_parenthesized(c, $2, @1, @3); }
    | unit_cast INTEGER                             { $$ = translate_literal(c, $2, $1, @$);
                                                      record_cast(c, $$, @1, @$); }
    | INTEGER                                       { $$ = translate_literal(c, $1, literal_unit(c), @$); }
    ;
unit_cast
    : LBRACE unit_spec RBRACE                       { $$ = $2; }
    ;

/* ---- Calls ---- */

proc_call
    : IDENT LPAREN arg_list RPAREN                  { translate_call(c, $1, @1, @$); }
    | IDENT                                         { translate_call(c, $1, @1, @$); }
    ;
arg_list
    : arg_list COMMA argument
    | argument
    ;
argument
    : IDENT                                         { translate_argument(c, $1, @1); }
    ;

/* ---- Structured statements ---- */

structured_statement
    : compound_statement
    | if_statement
    | loop_statement
    ;
if_statement
    : IF condition THEN statement else_part         { finish_if(c, $2, $5); }
    ;
else_part
    : ELSE else_jump_marker statement               { $$ = finish_else(c, $2); }
    | %empty                                        { $$ = next_triple(c.code); }
    ;
else_jump_marker
    : %empty                                        { $$ = emit_else_jump(c, @$); }
    ;
loop_statement
    : while_head condition DO statement             { finish_while(c, $1, $2, @$); }
    | for_head DO statement                         { finish_for(c, $1, @$); }
    ;
while_head
    : WHILE                                         { $$ = next_triple(c.code); }
    ;

/* ---- Conditions ---- */

condition
    : expression EQ expression                      { $$ = translate_comparison(c, Opcode::jnz, $1, $3, @2, @$); }
    | expression NE expression                      { $$ = translate_comparison(c, Opcode::jz, $1, $3, @2, @$); }
    | expression LT expression                      { $$ = translate_comparison(c, Opcode::jnm, $1, $3, @2, @$); }
    | expression LE expression                      { $$ = translate_comparison(c, Opcode::jp, $1, $3, @2, @$); }
    | expression GT expression                      { $$ = translate_comparison(c, Opcode::jnp, $1, $3, @2, @$); }
    | expression GE expression                      { $$ = translate_comparison(c, Opcode::jm, $1, $3, @2, @$); }
    | LPAREN condition RPAREN                       { $$ = $2; }
    ;

/* ---- For loops ---- */

for_head
    : FOR IDENT ASSIGN expression for_direction expression
                                                    { $$ = start_for(c, $2, $4, $5, $6, @2, @$); }
    ;
for_direction
    : TO                                            { $$ = 1; }
    | DOWNTO                                        { $$ = -1; }
    ;

%%

/* The text of a keyword or punctuation token, from the table of tokens;
   any other token by its grammar name. */
static const char *token_spelling(yysymbol_kind_t kind) {
  std::string_view name = yysymbol_name(kind);
  for (const unitc::TokenSpelling &t : unitc::tokens())
    if (name == t.name) return t.spelling;
  return yysymbol_name(kind);
}

/* `text` in single quotes after `what`. */
static std::string quoted(const char *what, std::string_view text) {
  std::string s(what);
  s += '\'';
  s += text;
  s += '\'';
  return s;
}

/* A byte that no token begins with: printable ones as themselves, others
   by their code. */
static std::string byte_text(unsigned char b) {
  if (b > ' ' && b < 127) return quoted("character ", std::string_view(reinterpret_cast<const char *>(&b), 1));
  char code[8];
  std::snprintf(code, sizeof code, "0x%02x", b);
  return std::string("byte ") + code;
}

/* How the detail of a syntax error names a token. */
static std::string token_text(Compilation &c, yysymbol_kind_t kind, bool found) {
  switch (kind) {
    case YYSYMBOL_YYEOF: return "end of input";
    case YYSYMBOL_IDENT:
      if (!found) return "identifier";
      return quoted("identifier ", spelling_of(c.scan, c.lookahead_value->name));
    case YYSYMBOL_INTEGER:
      if (!found) return "integer";
      return "integer " + std::to_string(c.lookahead_value->integer);
    case YYSYMBOL_BAD: return found ? byte_text(c.scan.bad_byte) : "character";
    default: return quoted("", token_spelling(kind));
  }
}

/* "syntax error" in the listing; for the results also the token found and
   the tokens that the parser's state accepts. */
static int yyreport_syntax_error(const yypcontext_t *context, Compilation &c, void *) {
  yysymbol_kind_t expected[YYNTOKENS];
  int n = yypcontext_expected_tokens(context, expected, YYNTOKENS);
  WATCH_SYNTAX_ERROR(*context->yyssp);
  std::string detail = "syntax error: unexpected " + token_text(c, yypcontext_token(context), true);
  for (int k = 0; k < n; ++k) {
    detail += k == 0 ? ", expecting " : k == n - 1 ? " or " : ", ";
    detail += token_text(c, expected[k], false);
  }
  report_from_parser(c.out, c.diagnostics, unitc::DiagnosticKind::syntax_error, "syntax error",
                     *yypcontext_location(context), detail);
  return 0;
}

#ifdef UNITC_WATCHED_PARSER
static inline int symbol_of_state(int state) { return yystos[state]; }
static inline int symbol_of_token(int code) { return code <= YYEOF ? YYSYMBOL_YYEOF : YYTRANSLATE(code); }

/* The tables number their rules from 1 ($accept's rule); the numbers
   given out are bison's, from 0. */
template <class State>
static inline Reduction reduction_of(int n, const State *top) {
  const int length = yyr2[n], lhs = yyr1[n] - YYNTOKENS, from = top[-length];
  const int i = yypgoto[lhs] + from;
  const int to = 0 <= i && i <= YYLAST && yycheck[i] == from ? yytable[i] : yydefgoto[lhs];
  return Reduction{n - 1, length, yyr1[n], to};
}
#endif

/* ---- The grammar described, for the watcher and its observers ---- */
/* (once: not again in the watched or the resumable parser) */
#if !defined UNITC_WATCHED_PARSER && !defined UNITC_RESUMABLE_PARSER

int token_symbol(int token_code) {
  if (token_code <= YYEOF) return YYSYMBOL_YYEOF;
  return YYTRANSLATE(token_code);
}

namespace unitc {

int grammar_symbols() { return (YYNTOKENS + YYNNTS); }
int grammar_rules() { return YYNRULES; }
int grammar_states() { return YYNSTATES; }

std::string_view grammar_symbol_name(int symbol) {
  if (symbol < 0 || symbol >= (YYNTOKENS + YYNNTS)) return {};
  return yysymbol_name(static_cast<yysymbol_kind_t>(symbol));
}

int state_symbol(int state) { return state >= 0 && state < YYNSTATES ? yystos[state] : -1; }

int rule_left(int rule) { return rule >= 0 && rule < YYNRULES ? yyr1[rule + 1] : -1; }

int rule_length(int rule) { return rule >= 0 && rule < YYNRULES ? yyr2[rule + 1] : -1; }

}  // namespace unitc
#endif

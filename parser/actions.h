// The translation actions called from the grammar's rules, one source per
// concern: declarations (decl_actions.cpp), statements (stmt_actions.cpp),
// expressions, conditions and units (expr_actions.cpp). Each takes the
// compilation first; a name comes as its value with its place (the
// token's location), and `where` arguments are the places their
// diagnostics point at.
#pragma once
#include <string_view>

#include "codegen/code.h"
#include "compiler/compilation.h"
#include "scanner/semantic.h"
#include "unitc/unitc.h"

// ---- Messages ----

// The spelling of an identifier (see the scanner's spelling_of).
std::string_view spelling_of(const Compilation &c, const Name &name);
// An error about the identifier `name`; the detail quotes it as spelled:
// undefined constant name 'd'.
void name_error(Compilation &c, const YYLTYPE &where, std::string_view message, Name name);

// ---- Declarations and the program frame ----
// An action's `construct` is the location of the rule being reduced (@$).

// Resets the tables for a new program (the symbol table holds only
// "number", the code table nothing).
void basicinit(Compilation &c);
// The same at the PROGRAM keyword (at `keyword`), whose line is kept.
void open_program(Compilation &c, const YYLTYPE &keyword);
// Before the main program's statements: the symbol-table listing.
void open_main_program(Compilation &c, const YYLTYPE &construct);
// End of the program: the success line, the final "RET" and both listings
// of the code (what is pending, then the whole table).
void finish_program(Compilation &c, const YYLTYPE &construct);
// A unit name: entered unless already declared at this level. Its aliases
// refer to it.
void declare_unit(Compilation &c, Name name, const YYLTYPE &place);
void declare_alias(Compilation &c, Name name, const YYLTYPE &place);
// A constant's name; the following actions complete this entry.
void declare_const(Compilation &c, Name name, const YYLTYPE &place);
void set_const_value(Compilation &c, int value);
void set_const_unit(Compilation &c, int u);
// A constant defined by the name of another constant.
void copy_const(Compilation &c, Name name, const YYLTYPE &place);
// Unit specifications: `name` (a unit or an alias) and `name.unit`. Each
// returns the index of the unit's entry.
int unit_named(Compilation &c, Name name, const YYLTYPE &place);
int unit_of_name(Compilation &c, Name name, const YYLTYPE &place);
// A group of variables sharing one type: its start, each name, its type.
void begin_var_group(Compilation &c);
void declare_var(Compilation &c, Name name, const YYLTYPE &place);
void finish_var_group(Compilation &c, VarType type, const YYLTYPE &construct);
VarType array_type(Compilation &c, int low, int high, int u, const YYLTYPE &where);
VarType scalar_type(int u);
// A named array bound: the constant's value; for any other name an error,
// and the bound is the name's entry number.
int constant_bound(Compilation &c, Name name, const YYLTYPE &place);
// A stray semicolon where the procedure part begins.
void null_declaration(Compilation &c, const YYLTYPE &where);
// A procedure: its start, its name (returns the entry index), each formal,
// the start of its body (after its declarations), its end.
void begin_procedure(Compilation &c, const YYLTYPE &construct);
int declare_procedure(Compilation &c, Name name, const YYLTYPE &place);
void declare_formal(Compilation &c, Name name, const YYLTYPE &place);
void open_procedure_body(Compilation &c, int p, const YYLTYPE &construct);
void end_procedure(Compilation &c, const YYLTYPE &construct);

// ---- Statements ----

void translate_assignment(Compilation &c, Name target, ExprValue subscript, ExprValue value,
                          const YYLTYPE &place, const YYLTYPE &assign_op, const YYLTYPE &construct);
void translate_argument(Compilation &c, Name name, const YYLTYPE &place);
// A call, with or without an argument list.
void translate_call(Compilation &c, Name name, const YYLTYPE &place, const YYLTYPE &construct);
// If: the "JUMP" over the else-branch (returns its number), the end of the
// else-branch (returns the else-branch's first triple), the end of the if.
int emit_else_jump(Compilation &c, const YYLTYPE &construct);
int finish_else(Compilation &c, int jump);
void finish_if(Compilation &c, int condition_jump, int false_target);
void finish_while(Compilation &c, int loop_start, int condition_jump, const YYLTYPE &construct);
ForHead start_for(Compilation &c, Name counter, ExprValue start, int direction, ExprValue limit,
                  const YYLTYPE &place, const YYLTYPE &construct);
void finish_for(Compilation &c, ForHead head, const YYLTYPE &construct);

// ---- Expressions, conditions and units ----

// Combines two units: "number" fits any unit; two different units draw the
// warning "unmatched units" (at `where`; its detail names both) and give
// "number".
int check_units(Compilation &c, int u1, int u2, const YYLTYPE &where);
// An expression's unit in words, as messages name units.
std::string unit_words(const Compilation &c, int u);
// An operator's triple; `op` is the operator, `construct` the whole
// expression.
ExprValue translate_arith(Compilation &c, Opcode opcode, ExprValue left, ExprValue right,
                        const YYLTYPE &op, const YYLTYPE &construct);
ExprValue translate_literal(Compilation &c, int value, int u, const YYLTYPE &construct);
// The unit of a literal without a cast: number, or in the dimensional mode
// the unit its place needs.
int literal_unit(const Compilation &c);
ExprValue cast_operand(int u, ExprValue operand);
ExprValue subscript(ExprValue index);
ExprValue no_subscript();
// A variable or constant used in an expression. On an error the value is
// the name's entry number, with unit 0 and prefix 0.
ExprValue translate_variable(Compilation &c, Name name, ExprValue subscript, const YYLTYPE &place,
                             const YYLTYPE &construct);
// A comparison: a subtraction and the jump taken when the comparison is
// false (target filled in later); returns the jump's number.
// In the dimensional mode the units must fit (else "unmatched units" at
// `op`, the comparison operator).
int translate_comparison(Compilation &c, Opcode jump, ExprValue left, ExprValue right, const YYLTYPE &op,
                         const YYLTYPE &construct);

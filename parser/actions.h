// The translation actions called from the grammar's rules, one source per
// concern: declarations (decl_actions.cpp), statements (stmt_actions.cpp),
// expressions, conditions and units (expr_actions.cpp).
#pragma once
#include "parser/semantic.h"

// ---- Declarations and the program frame ----

// End of the program: the success line, the final "RET" and both listings
// of the code (what is pending, then the whole table).
void finish_program();
// A unit name (`k` its lookup result): entered unless already declared at
// this level. Its aliases refer to it.
void declare_unit(int k);
void declare_alias(int k);
// A constant's name; the following actions complete this entry.
void declare_const(int k);
void set_const_value(int value);
void set_const_unit(int u);
// A constant defined by the name of another constant.
void copy_const(int k);
// Unit specifications: `name` (a unit or an alias) and `name.unit`.
int unit_named(int k);
int unit_of_name(int k);
// A group of variables sharing one type: its start, each name, its type.
void begin_var_group();
void declare_var(int k);
void finish_var_group(YYSTYPE type);
YYSTYPE array_type(int low, int high, int u);
YYSTYPE scalar_type(int u);
YYSTYPE constant_bound(YYSTYPE ident);
// A stray semicolon where the procedure part begins.
void null_declaration();
// A procedure: its start, its name (returns the entry index), each formal,
// the start of its body (after its declarations), its end.
void begin_procedure();
int declare_procedure(int k);
void declare_formal(int k);
void open_procedure_body(int p);
void end_procedure();

// ---- Statements ----

void translate_assignment(int k, YYSTYPE subscript, YYSTYPE value);
void translate_argument(int k);
// A call, with or without an argument list.
void translate_call(int k);
// If: the "JUMP" over the else-branch (returns its number), the end of the
// else-branch (returns the else-branch's first triple), the end of the if.
int emit_else_jump();
int finish_else(int jump);
void finish_if(int condition_jump, int false_target);
void finish_while(int loop_start, int condition_jump);
YYSTYPE start_for(int k, YYSTYPE start, int direction, YYSTYPE limit);
void finish_for(YYSTYPE head);

// ---- Expressions, conditions and units ----

// Combines two units: "number" fits any unit; two different units draw the
// warning "unmatched units" and give "number".
int check_units(int u1, int u2);
YYSTYPE translate_arith(const char *opcode, YYSTYPE left, YYSTYPE right);
YYSTYPE translate_literal(int value, int u);
YYSTYPE cast_operand(int u, YYSTYPE operand);
YYSTYPE subscript(YYSTYPE index);
YYSTYPE no_subscript();
YYSTYPE translate_variable(YYSTYPE ident, YYSTYPE subscript);
// A comparison: a subtraction and the jump taken when the comparison is
// false (target filled in later); returns the jump's number.
int translate_comparison(const char *jump, YYSTYPE left, YYSTYPE right);

// The translation actions called from the grammar's rules, one source per
// concern: declarations (decl_actions.cpp), statements (stmt_actions.cpp),
// expressions, conditions and units (expr_actions.cpp). Each takes the
// compilation first; `where` arguments are the places their diagnostics
// point at.
#pragma once
#include <string_view>
#include <vector>

#include "codegen/code.h"
#include "parser/semantic.h"
#include "unitc/unitc.h"

struct Compilation;

// What the declaration actions remember between the rules of a construct.
struct ActionState {
  // First entry of the variable group being declared; the group is the
  // entries from here to symsize.
  int var_start;
  // The constant being declared; 0 when its name was not entered, so that
  // the actions completing it store nothing.
  int const_entry;
  // Whether the procedure being declared got an entry. A rejected one is
  // still parsed in full, but records nothing in any procedure entry.
  bool proc_entered;
  // Table size to cut back to when the procedure ends.
  int scope_cut;
  // `proc` as it was before a rejected procedure's heading.
  int proc_before_rejected;
  // The first triple of the main program's code; 0 until its body opens.
  int main_entry;
  // Each entered procedure as its body opened: its entry and its frame.
  std::vector<unitc::Procedure> procedures;
};

// ---- Messages ----

// The spelling of an identifier's value.
std::string_view spelling_of(const Compilation &c, const YYSTYPE &name);
// An error about the identifier `name`; the detail quotes it as spelled:
// undefined constant name 'd'.
void name_error(Compilation &c, const YYLTYPE &where, const char *message, const YYSTYPE &name);

// ---- Declarations and the program frame ----

// Before the main program's statements: the symbol-table listing.
void open_main_program(Compilation &c);
// End of the program: the success line, the final "RET" and both listings
// of the code (what is pending, then the whole table).
void finish_program(Compilation &c);
// A unit name (`k` its lookup result): entered unless already declared at
// this level. Its aliases refer to it.
void declare_unit(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
void declare_alias(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
// A constant's name; the following actions complete this entry.
void declare_const(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
void set_const_value(Compilation &c, int value);
void set_const_unit(Compilation &c, int u);
// A constant defined by the name of another constant.
void copy_const(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
// Unit specifications: `name` (a unit or an alias) and `name.unit`. Each
// returns the index of the unit's entry.
int unit_named(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
int unit_of_name(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
// A group of variables sharing one type: its start, each name, its type.
void begin_var_group(Compilation &c);
void declare_var(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
void finish_var_group(Compilation &c, YYSTYPE type);
YYSTYPE array_type(Compilation &c, int low, int high, int u, const YYLTYPE &where);
YYSTYPE scalar_type(int u);
YYSTYPE constant_bound(Compilation &c, YYSTYPE ident, const YYLTYPE &where);
// A stray semicolon where the procedure part begins.
void null_declaration(Compilation &c, const YYLTYPE &where);
// A procedure: its start, its name (returns the entry index), each formal,
// the start of its body (after its declarations), its end.
void begin_procedure(Compilation &c);
int declare_procedure(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
void declare_formal(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
void open_procedure_body(Compilation &c, int p);
void end_procedure(Compilation &c);

// ---- Statements ----

void translate_assignment(Compilation &c, const YYSTYPE &target, YYSTYPE subscript, YYSTYPE value,
                          const YYLTYPE &name, const YYLTYPE &assign_op);
void translate_argument(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
// A call, with or without an argument list.
void translate_call(Compilation &c, const YYSTYPE &name, const YYLTYPE &where);
// If: the "JUMP" over the else-branch (returns its number), the end of the
// else-branch (returns the else-branch's first triple), the end of the if.
int emit_else_jump(Compilation &c);
int finish_else(Compilation &c, int jump);
void finish_if(Compilation &c, int condition_jump, int false_target);
void finish_while(Compilation &c, int loop_start, int condition_jump);
YYSTYPE start_for(Compilation &c, const YYSTYPE &counter_name, YYSTYPE start, int direction, YYSTYPE limit,
                  const YYLTYPE &counter);
void finish_for(Compilation &c, YYSTYPE head);

// ---- Expressions, conditions and units ----

// Combines two units: "number" fits any unit; two different units draw the
// warning "unmatched units" (at `where`; its detail names both) and give
// "number".
int check_units(Compilation &c, int u1, int u2, const YYLTYPE &where);
YYSTYPE translate_arith(Compilation &c, Opcode opcode, YYSTYPE left, YYSTYPE right,
                        const YYLTYPE &op);
YYSTYPE translate_literal(Compilation &c, int value, int u);
YYSTYPE cast_operand(int u, YYSTYPE operand);
YYSTYPE subscript(YYSTYPE index);
YYSTYPE no_subscript();
YYSTYPE translate_variable(Compilation &c, YYSTYPE ident, YYSTYPE subscript, const YYLTYPE &name);
// A comparison: a subtraction and the jump taken when the comparison is
// false (target filled in later); returns the jump's number.
int translate_comparison(Compilation &c, Opcode jump, YYSTYPE left, YYSTYPE right);


/* A program of the unit language, translated into C by unitc.
   Each triple's number, source line and operands stand in a comment above
   the C it became. Arithmetic wraps in 32 bits (it is done unsigned); "/"
   truncates toward zero, "%" takes the sign of the dividend, and the
   smallest integer divided by -1 is itself, remainder 0. */
#include <stdint.h>
#include <string.h>

typedef int32_t i32;
typedef uint32_t u32;
typedef int64_t i64;

struct unitc_rt {
  i32 *g;              /* the global cells: g[0] is M1 */
  i64 budget;          /* steps left */
  i64 frame_limit;     /* the cells that the frames of calls may take */
  i64 depth, max_depth;  /* depth: the calls active where the run stopped */
  i32 *top, *end;      /* free memory for the locals of calls with arrays */
  i64 block;
  int (*grow)(struct unitc_rt *rt, i64 cells);
  const char *stack_floor;
  void *host;
  i32 fault, triple, index;   /* how it stopped */
};
const unsigned long unitc_rt_size = sizeof(struct unitc_rt);

enum { FAULT_NONE, FAULT_STEPS, FAULT_ZERO, FAULT_BOUNDS, FAULT_DEPTH, FAULT_CELLS, FAULT_MEMORY,
       FAULT_MESSAGE };

/* Stops the run at triple t; a triple that fails gives its steps back.
   Each function ends with the code at `stop`, which leaves this in rt. */
#define STOP(kind, t, back) \
  do { fault = (kind); at = (t); b += (back); goto stop; } while (0)

/* A procedure with a quick way in front keeps its whole function out of
   line, so that the quick way stays small where it is called. */
#ifdef __GNUC__
#define NOINLINE __attribute__((noinline))
#else
#define NOINLINE
#endif

static inline i32 add(i32 x, i32 y) { return (i32)((u32)x + (u32)y); }
static inline i32 sub(i32 x, i32 y) { return (i32)((u32)x - (u32)y); }
static inline i32 mul(i32 x, i32 y) { return (i32)((u32)x * (u32)y); }
/* y is not 0 */
static inline i32 quo(i32 x, i32 y) { return y == -1 ? sub(0, x) : x / y; }
static inline i32 rem(i32 x, i32 y) { return y == -1 ? 0 : x % y; }
#ifdef __SIZEOF_INT128__
/* x % d for a constant d >= 3 that is not a power of two, m being 2^64 / d
   rounded up: the fraction x / d in 64 bits, times d, gives the remainder
   in two multiplications, a shorter chain than the quotient's. */
static inline i32 rem_by(i32 x, uint64_t m, i32 d)
{
  uint64_t fraction = m * (uint64_t)(i64)x;
  i32 r = (i32)(uint64_t)(((unsigned __int128)fraction * (uint64_t)d) >> 64);
  return r - ((d - 1) & -(i32)(x < 0));
}
#else
static inline i32 rem_by(i32 x, uint64_t m, i32 d) { (void)m; return x % d; }
#endif

/* Where the C stack is: calls stop before it comes down to rt->stack_floor. */
#if defined(__GNUC__) && defined(__x86_64__)
static inline const char *stack_here(void) { const char *p; __asm__("mov %%rsp, %0" : "=r"(p)); return p; }
#elif defined(__GNUC__) && defined(__aarch64__)
static inline const char *stack_here(void) { const char *p; __asm__("mov %0, sp" : "=r"(p)); return p; }
#else
#define stack_here() ((const char *)__builtin_frame_address(0))
#endif

static i64 p10_swap(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2);
static NOINLINE i64 p11_factorial_whole(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2);
static i64 p11_factorial(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2);
static NOINLINE i64 p12_gcd_whole(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2);
static i64 p12_gcd(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2);
static i64 p13_tick(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left);

/* procedure swap: triples 1 to 4, 3 cells a call */
static i64 p10_swap(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2)
{
  i32 *const g = rt->g;
  i32 fault, at;
  /* f1: the formal p */
  /* f2: the formal q */
  i32 s3 = 0; /* keep */
t1:
  if (b < 4) goto s1;
  b -= 4;
  /* 1 (line 17): := S3 S1 */
  s3 = *f1; 
  /* 2 (line 18): := S1 S2 */
  *f1 = *f2; 
  /* 3 (line 19): := S2 S3 */
  *f2 = s3; 
  /* 4 (line 20): RET 0 0 */
  return b;
s1: /* the steps run out in this block: one triple at a time */
  /* 1 (line 17): := S3 S1 */
  if (b == 0) STOP(FAULT_STEPS, 1, 0);
  s3 = *f1; b--; 
  /* 2 (line 18): := S1 S2 */
  if (b == 0) STOP(FAULT_STEPS, 2, 0);
  *f1 = *f2; b--; 
  /* 3 (line 19): := S2 S3 */
  if (b == 0) STOP(FAULT_STEPS, 3, 0);
  *f2 = s3; b--; 
  /* 4 (line 20): RET 0 0 */
  if (b == 0) STOP(FAULT_STEPS, 4, 0);
  b--; return b;
stop:
  rt->fault = fault; rt->triple = at; rt->budget = b; rt->depth = rt->max_depth - depth_left;
  return -1;
}

/* procedure factorial: triples 5 to 18, 6 cells a call */
static i64 p11_factorial_whole(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2)
{
  i32 *const g = rt->g;
  i32 fault, at;
  /* f1: the formal k */
  /* f2: the formal r */
  i32 s3 = 0; /* k1 */
  i32 v6 = 0;
  i32 v10 = 0;
  i32 v16 = 0;
t6:
  if (b < 2) goto s6;
  b -= 2;
  /* 6 (line 27): - S1 -5 */
  v6 = sub(*f1, 1); 
  /* 7 (line 27): JP -6 -10 */
  if (v6 > 0) goto t10;
t8:
  if (b < 2) goto s8;
  b -= 2;
  /* 8 (line 28): := S2 -5 */
  *f2 = 1; 
  /* 9 (line 29): JUMP -18 0 */
  goto t18;
t10:
  if (b < 5) goto s10;
  b -= 5;
  /* 10 (line 31): - S1 -5 */
  v10 = sub(*f1, 1); 
  /* 11 (line 31): := S3 -10 */
  s3 = v10; 
  /* 12 (line 32): ARG S3 0 */
  /* handed to the call below */
  /* 13 (line 32): ARG S2 0 */
  /* handed to the call below */
  /* 14 (line 32): CALL 2 1; 15: _ -5 */
  if (depth_left <= 0) STOP(FAULT_DEPTH, 14, 1);
  if (cells_left < 6) STOP(FAULT_CELLS, 14, 1);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 14, 1);
  {
    b = p11_factorial(rt, b, depth_left - 1, cells_left - 6, &s3, f2);
    if (b < 0) return b;
  }
t16:
  if (b < 2) goto s16;
  b -= 2;
  /* 16 (line 33): * S2 S1 */
  v16 = mul(*f2, *f1); 
  /* 17 (line 33): := S2 -16 */
  *f2 = v16; 
t18:
  if (b < 1) goto s18;
  b -= 1;
  /* 18 (line 35): RET 0 0 */
  return b;
s6: /* the steps run out in this block: one triple at a time */
  /* 6 (line 27): - S1 -5 */
  if (b == 0) STOP(FAULT_STEPS, 6, 0);
  v6 = sub(*f1, 1); b--; 
  /* 7 (line 27): JP -6 -10 */
  if (b == 0) STOP(FAULT_STEPS, 7, 0);
  b--; if (v6 > 0) goto s10;
  goto s8;
s8: /* the steps run out in this block: one triple at a time */
  /* 8 (line 28): := S2 -5 */
  if (b == 0) STOP(FAULT_STEPS, 8, 0);
  *f2 = 1; b--; 
  /* 9 (line 29): JUMP -18 0 */
  if (b == 0) STOP(FAULT_STEPS, 9, 0);
  b--; goto s18;
s10: /* the steps run out in this block: one triple at a time */
  /* 10 (line 31): - S1 -5 */
  if (b == 0) STOP(FAULT_STEPS, 10, 0);
  v10 = sub(*f1, 1); b--; 
  /* 11 (line 31): := S3 -10 */
  if (b == 0) STOP(FAULT_STEPS, 11, 0);
  s3 = v10; b--; 
  /* 12 (line 32): ARG S3 0 */
  if (b == 0) STOP(FAULT_STEPS, 12, 0);
  b--; /* handed to the call below */
  /* 13 (line 32): ARG S2 0 */
  if (b == 0) STOP(FAULT_STEPS, 13, 0);
  b--; /* handed to the call below */
  /* 14 (line 32): CALL 2 1; 15: _ -5 */
  if (b == 0) STOP(FAULT_STEPS, 14, 0);
  if (depth_left <= 0) STOP(FAULT_DEPTH, 14, 0);
  if (cells_left < 6) STOP(FAULT_CELLS, 14, 0);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 14, 0);
  {
    b--; b = p11_factorial(rt, b, depth_left - 1, cells_left - 6, &s3, f2);
    if (b < 0) return b;
  }
  goto s16;
s16: /* the steps run out in this block: one triple at a time */
  /* 16 (line 33): * S2 S1 */
  if (b == 0) STOP(FAULT_STEPS, 16, 0);
  v16 = mul(*f2, *f1); b--; 
  /* 17 (line 33): := S2 -16 */
  if (b == 0) STOP(FAULT_STEPS, 17, 0);
  *f2 = v16; b--; 
  goto s18;
s18: /* the steps run out in this block: one triple at a time */
  /* 18 (line 35): RET 0 0 */
  if (b == 0) STOP(FAULT_STEPS, 18, 0);
  b--; return b;
stop:
  rt->fault = fault; rt->triple = at; rt->budget = b; rt->depth = rt->max_depth - depth_left;
  return -1;
}

/* procedure factorial, its quick way: triples 6 to 7, then on to RET where
   that way makes no call; else the whole procedure */
static i64 p11_factorial(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2)
{
  i32 *const g = rt->g;
  i32 s3 = 0;
  i32 v6 = 0;
  /* 6 (line 27): - S1 -5 */
  v6 = sub(*f1, 1); 
  /* 7 (line 27): JP -6 -10 */
  if (v6 > 0) goto whole;
  if (b < 5) goto whole;
  b -= 5;
  /* 8 (line 28): := S2 -5 */
  *f2 = 1; 
  /* 9 (line 29): JUMP -18 0 */
  /* 18 (line 35): RET 0 0 */
  return b;
whole:
  return p11_factorial_whole(rt, b, depth_left, cells_left, f1, f2);
}

/* procedure gcd: triples 19 to 30, 5 cells a call */
static i64 p12_gcd_whole(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2)
{
  i32 *const g = rt->g;
  i32 fault, at;
  /* f1: the formal u */
  /* f2: the formal v */
  i32 s3 = 0; /* rest */
  i32 v20 = 0;
  i32 v22 = 0;
t20:
  if (b < 2) goto s20;
  b -= 2;
  /* 20 (line 42): - S2 -19 */
  v20 = sub(*f2, 0); 
  /* 21 (line 42): JZ -20 -30 */
  if (v20 == 0) goto t30;
t22:
  if (b < 7) goto s22;
  b -= 7;
  /* 22 (line 44): % S1 S2 */
  if (*f2 == 0) STOP(FAULT_ZERO, 22, 7);
  v22 = rem(*f1, *f2); 
  /* 23 (line 44): := S3 -22 */
  s3 = v22; 
  /* 24 (line 45): := S1 S2 */
  *f1 = *f2; 
  /* 25 (line 46): := S2 S3 */
  *f2 = s3; 
  /* 26 (line 47): ARG S1 0 */
  /* handed to the call below */
  /* 27 (line 47): ARG S2 0 */
  /* handed to the call below */
  /* 28 (line 47): CALL 2 1; 29: _ -19 */
  if (depth_left <= 0) STOP(FAULT_DEPTH, 28, 1);
  if (cells_left < 5) STOP(FAULT_CELLS, 28, 1);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 28, 1);
  {
    b = p12_gcd(rt, b, depth_left - 1, cells_left - 5, f1, f2);
    if (b < 0) return b;
  }
t30:
  if (b < 1) goto s30;
  b -= 1;
  /* 30 (line 49): RET 0 0 */
  return b;
s20: /* the steps run out in this block: one triple at a time */
  /* 20 (line 42): - S2 -19 */
  if (b == 0) STOP(FAULT_STEPS, 20, 0);
  v20 = sub(*f2, 0); b--; 
  /* 21 (line 42): JZ -20 -30 */
  if (b == 0) STOP(FAULT_STEPS, 21, 0);
  b--; if (v20 == 0) goto s30;
  goto s22;
s22: /* the steps run out in this block: one triple at a time */
  /* 22 (line 44): % S1 S2 */
  if (b == 0) STOP(FAULT_STEPS, 22, 0);
  if (*f2 == 0) STOP(FAULT_ZERO, 22, 0);
  v22 = rem(*f1, *f2); b--; 
  /* 23 (line 44): := S3 -22 */
  if (b == 0) STOP(FAULT_STEPS, 23, 0);
  s3 = v22; b--; 
  /* 24 (line 45): := S1 S2 */
  if (b == 0) STOP(FAULT_STEPS, 24, 0);
  *f1 = *f2; b--; 
  /* 25 (line 46): := S2 S3 */
  if (b == 0) STOP(FAULT_STEPS, 25, 0);
  *f2 = s3; b--; 
  /* 26 (line 47): ARG S1 0 */
  if (b == 0) STOP(FAULT_STEPS, 26, 0);
  b--; /* handed to the call below */
  /* 27 (line 47): ARG S2 0 */
  if (b == 0) STOP(FAULT_STEPS, 27, 0);
  b--; /* handed to the call below */
  /* 28 (line 47): CALL 2 1; 29: _ -19 */
  if (b == 0) STOP(FAULT_STEPS, 28, 0);
  if (depth_left <= 0) STOP(FAULT_DEPTH, 28, 0);
  if (cells_left < 5) STOP(FAULT_CELLS, 28, 0);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 28, 0);
  {
    b--; b = p12_gcd(rt, b, depth_left - 1, cells_left - 5, f1, f2);
    if (b < 0) return b;
  }
  goto s30;
s30: /* the steps run out in this block: one triple at a time */
  /* 30 (line 49): RET 0 0 */
  if (b == 0) STOP(FAULT_STEPS, 30, 0);
  b--; return b;
stop:
  rt->fault = fault; rt->triple = at; rt->budget = b; rt->depth = rt->max_depth - depth_left;
  return -1;
}

/* procedure gcd, its quick way: triples 20 to 21, then on to RET where
   that way makes no call; else the whole procedure */
static i64 p12_gcd(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left, i32 *f1, i32 *f2)
{
  i32 *const g = rt->g;
  i32 s3 = 0;
  i32 v20 = 0;
  /* 20 (line 42): - S2 -19 */
  v20 = sub(*f2, 0); 
  /* 21 (line 42): JZ -20 -30 */
  if (v20 == 0) goto taken;
  goto whole;
taken:
  if (b < 3) goto whole;
  b -= 3;
  /* 30 (line 49): RET 0 0 */
  return b;
whole:
  return p12_gcd_whole(rt, b, depth_left, cells_left, f1, f2);
}

/* procedure tick: triples 31 to 33, 1 cells a call */
static i64 p13_tick(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left)
{
  i32 *const g = rt->g;
  i32 fault, at;
  i32 v31 = 0;
t31:
  if (b < 3) goto s31;
  b -= 3;
  /* 31 (line 55): + M5 -5 */
  v31 = add(g[4], 1); 
  /* 32 (line 55): := M5 -31 */
  g[4] = v31; 
  /* 33 (line 56): RET 0 0 */
  return b;
s31: /* the steps run out in this block: one triple at a time */
  /* 31 (line 55): + M5 -5 */
  if (b == 0) STOP(FAULT_STEPS, 31, 0);
  v31 = add(g[4], 1); b--; 
  /* 32 (line 55): := M5 -31 */
  if (b == 0) STOP(FAULT_STEPS, 32, 0);
  g[4] = v31; b--; 
  /* 33 (line 56): RET 0 0 */
  if (b == 0) STOP(FAULT_STEPS, 33, 0);
  b--; return b;
stop:
  rt->fault = fault; rt->triple = at; rt->budget = b; rt->depth = rt->max_depth - depth_left;
  return -1;
}

/* the main program: triples 34 to 60 */
static i64 main_program(struct unitc_rt *rt, i64 b, i64 depth_left, i64 cells_left)
{
  i32 *const g = rt->g;
  i32 fault, at;
t35:
  if (b < 5) goto s35;
  b -= 5;
  /* 35 (line 59): := M1 -34 */
  g[0] = 3; 
  /* 37 (line 60): := M2 -36 */
  g[1] = 8; 
  /* 38 (line 61): ARG M1 0 */
  /* handed to the call below */
  /* 39 (line 61): ARG M2 0 */
  /* handed to the call below */
  /* 40 (line 61): CALL 2 1; 41: _ -1 */
  if (depth_left <= 0) STOP(FAULT_DEPTH, 40, 1);
  if (cells_left < 3) STOP(FAULT_CELLS, 40, 1);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 40, 1);
  {
    b = p10_swap(rt, b, depth_left - 1, cells_left - 3, &g[0], &g[1]);
    if (b < 0) return b;
  }
t43:
  if (b < 4) goto s43;
  b -= 4;
  /* 43 (line 62): := M3 -42 */
  g[2] = 6; 
  /* 44 (line 63): ARG M3 0 */
  /* handed to the call below */
  /* 45 (line 63): ARG M4 0 */
  /* handed to the call below */
  /* 46 (line 63): CALL 2 1; 47: _ -5 */
  if (depth_left <= 0) STOP(FAULT_DEPTH, 46, 1);
  if (cells_left < 6) STOP(FAULT_CELLS, 46, 1);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 46, 1);
  {
    b = p11_factorial(rt, b, depth_left - 1, cells_left - 6, &g[2], &g[3]);
    if (b < 0) return b;
  }
t49:
  if (b < 5) goto s49;
  b -= 5;
  /* 49 (line 64): := M6 -48 */
  g[5] = 84; 
  /* 51 (line 65): := M7 -50 */
  g[6] = 36; 
  /* 52 (line 66): ARG M6 0 */
  /* handed to the call below */
  /* 53 (line 66): ARG M7 0 */
  /* handed to the call below */
  /* 54 (line 66): CALL 2 1; 55: _ -19 */
  if (depth_left <= 0) STOP(FAULT_DEPTH, 54, 1);
  if (cells_left < 5) STOP(FAULT_CELLS, 54, 1);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 54, 1);
  {
    b = p12_gcd(rt, b, depth_left - 1, cells_left - 5, &g[5], &g[6]);
    if (b < 0) return b;
  }
t56:
  if (b < 1) goto s56;
  b -= 1;
  /* 56 (line 67): CALL 0 0; 57: _ -31 */
  if (depth_left <= 0) STOP(FAULT_DEPTH, 56, 1);
  if (cells_left < 1) STOP(FAULT_CELLS, 56, 1);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 56, 1);
  {
    b = p13_tick(rt, b, depth_left - 1, cells_left - 1);
    if (b < 0) return b;
  }
t58:
  if (b < 1) goto s58;
  b -= 1;
  /* 58 (line 68): CALL 0 0; 59: _ -31 */
  if (depth_left <= 0) STOP(FAULT_DEPTH, 58, 1);
  if (cells_left < 1) STOP(FAULT_CELLS, 58, 1);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 58, 1);
  {
    b = p13_tick(rt, b, depth_left - 1, cells_left - 1);
    if (b < 0) return b;
  }
t60:
  if (b < 1) goto s60;
  b -= 1;
  /* 60 (line 69): RET 0 0 */
  return b;
s35: /* the steps run out in this block: one triple at a time */
  /* 35 (line 59): := M1 -34 */
  if (b == 0) STOP(FAULT_STEPS, 35, 0);
  g[0] = 3; b--; 
  /* 37 (line 60): := M2 -36 */
  if (b == 0) STOP(FAULT_STEPS, 37, 0);
  g[1] = 8; b--; 
  /* 38 (line 61): ARG M1 0 */
  if (b == 0) STOP(FAULT_STEPS, 38, 0);
  b--; /* handed to the call below */
  /* 39 (line 61): ARG M2 0 */
  if (b == 0) STOP(FAULT_STEPS, 39, 0);
  b--; /* handed to the call below */
  /* 40 (line 61): CALL 2 1; 41: _ -1 */
  if (b == 0) STOP(FAULT_STEPS, 40, 0);
  if (depth_left <= 0) STOP(FAULT_DEPTH, 40, 0);
  if (cells_left < 3) STOP(FAULT_CELLS, 40, 0);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 40, 0);
  {
    b--; b = p10_swap(rt, b, depth_left - 1, cells_left - 3, &g[0], &g[1]);
    if (b < 0) return b;
  }
  goto s43;
s43: /* the steps run out in this block: one triple at a time */
  /* 43 (line 62): := M3 -42 */
  if (b == 0) STOP(FAULT_STEPS, 43, 0);
  g[2] = 6; b--; 
  /* 44 (line 63): ARG M3 0 */
  if (b == 0) STOP(FAULT_STEPS, 44, 0);
  b--; /* handed to the call below */
  /* 45 (line 63): ARG M4 0 */
  if (b == 0) STOP(FAULT_STEPS, 45, 0);
  b--; /* handed to the call below */
  /* 46 (line 63): CALL 2 1; 47: _ -5 */
  if (b == 0) STOP(FAULT_STEPS, 46, 0);
  if (depth_left <= 0) STOP(FAULT_DEPTH, 46, 0);
  if (cells_left < 6) STOP(FAULT_CELLS, 46, 0);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 46, 0);
  {
    b--; b = p11_factorial(rt, b, depth_left - 1, cells_left - 6, &g[2], &g[3]);
    if (b < 0) return b;
  }
  goto s49;
s49: /* the steps run out in this block: one triple at a time */
  /* 49 (line 64): := M6 -48 */
  if (b == 0) STOP(FAULT_STEPS, 49, 0);
  g[5] = 84; b--; 
  /* 51 (line 65): := M7 -50 */
  if (b == 0) STOP(FAULT_STEPS, 51, 0);
  g[6] = 36; b--; 
  /* 52 (line 66): ARG M6 0 */
  if (b == 0) STOP(FAULT_STEPS, 52, 0);
  b--; /* handed to the call below */
  /* 53 (line 66): ARG M7 0 */
  if (b == 0) STOP(FAULT_STEPS, 53, 0);
  b--; /* handed to the call below */
  /* 54 (line 66): CALL 2 1; 55: _ -19 */
  if (b == 0) STOP(FAULT_STEPS, 54, 0);
  if (depth_left <= 0) STOP(FAULT_DEPTH, 54, 0);
  if (cells_left < 5) STOP(FAULT_CELLS, 54, 0);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 54, 0);
  {
    b--; b = p12_gcd(rt, b, depth_left - 1, cells_left - 5, &g[5], &g[6]);
    if (b < 0) return b;
  }
  goto s56;
s56: /* the steps run out in this block: one triple at a time */
  /* 56 (line 67): CALL 0 0; 57: _ -31 */
  if (b == 0) STOP(FAULT_STEPS, 56, 0);
  if (depth_left <= 0) STOP(FAULT_DEPTH, 56, 0);
  if (cells_left < 1) STOP(FAULT_CELLS, 56, 0);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 56, 0);
  {
    b--; b = p13_tick(rt, b, depth_left - 1, cells_left - 1);
    if (b < 0) return b;
  }
  goto s58;
s58: /* the steps run out in this block: one triple at a time */
  /* 58 (line 68): CALL 0 0; 59: _ -31 */
  if (b == 0) STOP(FAULT_STEPS, 58, 0);
  if (depth_left <= 0) STOP(FAULT_DEPTH, 58, 0);
  if (cells_left < 1) STOP(FAULT_CELLS, 58, 0);
  if (stack_here() < rt->stack_floor) STOP(FAULT_MEMORY, 58, 0);
  {
    b--; b = p13_tick(rt, b, depth_left - 1, cells_left - 1);
    if (b < 0) return b;
  }
  goto s60;
s60: /* the steps run out in this block: one triple at a time */
  /* 60 (line 69): RET 0 0 */
  if (b == 0) STOP(FAULT_STEPS, 60, 0);
  b--; return b;
stop:
  rt->fault = fault; rt->triple = at; rt->budget = b; rt->depth = rt->max_depth - depth_left;
  return -1;
}

int unitc_run(struct unitc_rt *rt)
{
  i64 b = main_program(rt, rt->budget, rt->max_depth, rt->frame_limit);
  if (b < 0) return 1;
  rt->budget = b;
  return 0;
}


-- Doubly recursive Fibonacci, fib(35); the result is the function's value.
local function fib(k)
  if k < 2 then return k end
  return fib(k - 1) + fib(k - 2)
end
print(fib(35))

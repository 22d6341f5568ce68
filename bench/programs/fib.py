# Doubly recursive Fibonacci, fib(35); the result is the function's value.
def fib(k):
    if k < 2:
        return k
    return fib(k - 1) + fib(k - 2)


print(fib(35))

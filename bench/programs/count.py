# A counting loop with arithmetic: 10^8 passes.
def main():
    s = 0
    for i in range(1, 100000001):
        s = (s + i * 7) % 1000003
    print(s)


main()

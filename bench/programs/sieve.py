# The primes up to 200000, sieved 50 times over one array.
def main():
    flags = [0] * 200001
    count = 0
    for r in range(50):
        count = 0
        for i in range(2, 200001):
            flags[i] = 1
        for i in range(2, 200001):
            if flags[i] == 1:
                count += 1
                j = i + i
                while j <= 200000:
                    flags[j] = 0
                    j += i
    print(count)


main()

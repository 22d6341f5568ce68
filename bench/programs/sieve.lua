-- The primes up to 200000, sieved 50 times over one array.
local flags = {}
local count = 0
for r = 1, 50 do
  count = 0
  for i = 2, 200000 do flags[i] = 1 end
  for i = 2, 200000 do
    if flags[i] == 1 then
      count = count + 1
      local j = i + i
      while j <= 200000 do
        flags[j] = 0
        j = j + i
      end
    end
  end
end
print(count)

-- A counting loop with arithmetic: 10^8 passes.
local s = 0
for i = 1, 100000000 do
  s = (s + i * 7) % 1000003
end
print(s)

object A: TA
  Data = {
    0A0B0C}
  Items = (
    'a')
end

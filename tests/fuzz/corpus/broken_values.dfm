object A: TA
  Caption = 'never closed
  Scale = 1.5
  Style = [a,
end

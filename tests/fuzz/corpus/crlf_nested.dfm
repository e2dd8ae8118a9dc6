OBJECT A: TA
  Tag = 2147483647
  object B: TB
    object C: TC
      Hint = #$41#128512'é'
    End
  end
END
